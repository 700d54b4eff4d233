#pragma once
// The bloom's separable 9-tap Gaussian (sigma 2 texels), one direction per pass.
// Both passes blend additively: the horizontal one onto a cleared target, the vertical one onto
// the unblurred quarter-size copy it came from. The bloom target thus holds the bright pass plus
// its blur, each at full weight, and "Bloom_PS" takes half of that sum.
#include "FullScreen.hlsli"
#include "Samplers.hlsli"

Texture2D BlurSource : register(t0);

// exp(-x² / (2·2²)) for x = 0..4, normalised so the nine taps sum to 1.
static const float GAUSSIAN_WEIGHTS[5] = {0.20416369f, 0.18017382f, 0.12383154f, 0.06628225f, 0.02763055f};

float4 GaussianBlur(float2 aUV, float2 aDirection)
{
    uint width = 1;
    uint height = 1;
    BlurSource.GetDimensions(width, height);
    const float2 step = aDirection / float2(width, height);
    float3 sum = BlurSource.Sample(PointClamp, aUV).rgb * GAUSSIAN_WEIGHTS[0];
    [unroll] for (int i = 1; i < 5; ++i)
    {
        sum += BlurSource.Sample(PointClamp, aUV + step * i).rgb * GAUSSIAN_WEIGHTS[i];
        sum += BlurSource.Sample(PointClamp, aUV - step * i).rgb * GAUSSIAN_WEIGHTS[i];
    }
    // Alpha 0: the additive blend leaves the target's alpha as it was.
    return float4(sum, 0.0f);
}
