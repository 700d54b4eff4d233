// Adds the bloom to the HDR picture (additive blend). t0 is this frame's bloom target (bright
// pass plus its blur, see GaussianBlur.hlsli), at half size, so its filtered sample upsamples it;
// t1 last frame's, at full size; a quarter of last frame's is mixed in so that flickering
// highlights glow steadily.
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D BloomTexture : register(t0);
Texture2D LastFrameBloomTexture : register(t1);

static const float BLOOM_HISTORY = 0.25f;   // share of last frame's bloom
static const float BLOOM_INTENSITY = 0.5f;  // halves the bright pass + blur sum

float4 main(FullScreenToPixel input) : SV_Target
{
    const float3 current = BloomTexture.Sample(LinearClamp, input.UV).rgb;
    const float3 last = LastFrameBloomTexture.Sample(LinearClamp, input.UV).rgb;
    return float4(lerp(current, last, BLOOM_HISTORY) * BLOOM_INTENSITY, 0.0f);
}
