// Debug view "Tangent Normals": the normal-mapped world normal (channel 1) as colour.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return float4(GBuffer_PixelNormal.Load(PixelOf(input)).xyz * 0.5f + 0.5f, 1.0f);
}
