// Debug view "Albedo": the albedo channel.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return float4(GBuffer_Albedo.Load(PixelOf(input)).rgb, 1.0f);
}
