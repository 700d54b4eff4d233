// Copies t0 into the target at the target's own size: smaller targets downsample, larger ones
// upsample, both filtered.
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D SourceTexture : register(t0);

float4 main(FullScreenToPixel input) : SV_Target
{
    return SourceTexture.Sample(LinearClamp, input.UV);
}
