// Debug view "World Normals": the geometric world normal (channel 4) as colour.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return float4(GBuffer_VertexNormal.Load(PixelOf(input)).xyz * 0.5f + 0.5f, 1.0f);
}
