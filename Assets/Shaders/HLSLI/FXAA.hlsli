#pragma once
// Fast approximate anti-aliasing of t0 (after Timothy Lottes' FXAA 3.11 "quality" idea, reduced):
// where local contrast is high, blend along the edge direction found from luma gradients.
#include "Common.hlsli"
#include "FullScreen.hlsli"
#include "Samplers.hlsli"

Texture2D SceneTexture : register(t0);

static const float FXAA_EDGE_THRESHOLD = 0.125f;     // contrast relative to the brightest neighbour
static const float FXAA_EDGE_THRESHOLD_MIN = 0.0312f; // darkest contrast still treated
static const float FXAA_REDUCE_MUL = 1.0f / 8.0f;
static const float FXAA_REDUCE_MIN = 1.0f / 128.0f;
static const float FXAA_SPAN_MAX = 8.0f; // texels

float LumaAt(float2 aUV)
{
    return Luminance(saturate(SceneTexture.SampleLevel(LinearClamp, aUV, 0.0f).rgb));
}

float4 FXAA(float2 aUV)
{
    uint width = 1;
    uint height = 1;
    SceneTexture.GetDimensions(width, height);
    const float2 texel = 1.0f / float2(width, height);
    const float4 centre = SceneTexture.SampleLevel(LinearClamp, aUV, 0.0f);

    const float lumaM = Luminance(saturate(centre.rgb));
    const float lumaNW = LumaAt(aUV + float2(-1.0f, -1.0f) * texel);
    const float lumaNE = LumaAt(aUV + float2(1.0f, -1.0f) * texel);
    const float lumaSW = LumaAt(aUV + float2(-1.0f, 1.0f) * texel);
    const float lumaSE = LumaAt(aUV + float2(1.0f, 1.0f) * texel);
    const float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    const float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    if (lumaMax - lumaMin < max(FXAA_EDGE_THRESHOLD_MIN, lumaMax * FXAA_EDGE_THRESHOLD))
        return centre;

    float2 direction = float2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    const float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25f * FXAA_REDUCE_MUL, FXAA_REDUCE_MIN);
    const float scale = 1.0f / (min(abs(direction.x), abs(direction.y)) + reduce);
    direction = clamp(direction * scale, -FXAA_SPAN_MAX, FXAA_SPAN_MAX) * texel;

    const float3 nearBlend = 0.5f * (SceneTexture.SampleLevel(LinearClamp, aUV + direction * (1.0f / 3.0f - 0.5f), 0.0f).rgb +
                                     SceneTexture.SampleLevel(LinearClamp, aUV + direction * (2.0f / 3.0f - 0.5f), 0.0f).rgb);
    const float3 farBlend = nearBlend * 0.5f + 0.25f * (SceneTexture.SampleLevel(LinearClamp, aUV - direction * 0.5f, 0.0f).rgb +
                                                        SceneTexture.SampleLevel(LinearClamp, aUV + direction * 0.5f, 0.0f).rgb);
    const float lumaFar = Luminance(saturate(farBlend));
    // The wider blend overshoots when it reaches past the local range: keep the narrow one then.
    return float4((lumaFar < lumaMin || lumaFar > lumaMax) ? nearBlend : farBlend, centre.a);
}
