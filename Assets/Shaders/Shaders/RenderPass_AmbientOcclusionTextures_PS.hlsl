// Debug view "Ambient Occlusion Textures": the materials' own ambient occlusion.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return Gray(GBuffer_Material.Load(PixelOf(input)).r);
}
