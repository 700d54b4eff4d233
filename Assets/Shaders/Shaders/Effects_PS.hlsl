// Adds the GBuffer's emission (channel 3) to the lit picture.
#define GBUFFER_TEXTURES
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/GBuffer.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return float4(GBuffer_Effects.Load(int3(int2(input.Position.xy), 0)).rgb, 0.0f);
}
