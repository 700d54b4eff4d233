#pragma once
// The tone curves of the output chain. Each maps linear HDR colour to [0, 1], keeps 0 at 0 and
// rises monotonically; the passes then apply gamma (except where a curve has it built in).
#include "Common.hlsli"
#include "FullScreen.hlsli"
#include "Samplers.hlsli"

Texture2D ToneSource : register(t0);

// Krzysztof Narkowicz's fit of the ACES filmic curve.
float3 TonemapACES(float3 aColor)
{
    const float3 x = max(aColor, 0.0f);
    return saturate((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f));
}

// Unreal Engine 3's filmic fit; its output is already gamma-encoded (about 2.2).
float3 TonemapUnreal(float3 aColor)
{
    const float3 x = max(aColor, 0.0f);
    return saturate(x / (x + 0.155f) * 1.019f);
}

// Timothy Lottes' curve ("Advanced Techniques and Optimization of HDR Color Pipelines", 2016)
// with his defaults: contrast 1.6, shoulder 0.977, white at 8, mid-grey 0.18 → 0.267.
float3 TonemapLottes(float3 aColor)
{
    const float a = 1.6f;
    const float d = 0.977f;
    const float hdrMax = 8.0f;
    const float midIn = 0.18f;
    const float midOut = 0.267f;
    const float b = (-pow(midIn, a) + pow(hdrMax, a) * midOut) / ((pow(hdrMax, a * d) - pow(midIn, a * d)) * midOut);
    const float c = (pow(hdrMax, a * d) * pow(midIn, a) - pow(hdrMax, a) * pow(midIn, a * d) * midOut) /
                    ((pow(hdrMax, a * d) - pow(midIn, a * d)) * midOut);
    const float3 x = max(aColor, 0.0f);
    return saturate(pow(x, a) / (pow(x, a * d) * b + c));
}

float3 TonemapLinear(float3 aColor)
{
    return saturate(aColor);
}
