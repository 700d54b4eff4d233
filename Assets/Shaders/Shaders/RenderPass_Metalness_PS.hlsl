// Debug view "Metalness": the material channel's metalness.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return Gray(GBuffer_Material.Load(PixelOf(input)).b);
}
