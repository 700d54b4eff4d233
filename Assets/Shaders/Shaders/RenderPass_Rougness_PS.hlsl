// Debug view "Roughness": the material channel's roughness.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return Gray(GBuffer_Material.Load(PixelOf(input)).g);
}
