#pragma once
// The bloom's bright pass of t0: what lies above the threshold of luminance, scaled by how far
// above it.
#include "Common.hlsli"
#include "FullScreen.hlsli"
#include "Samplers.hlsli"

Texture2D HDRTexture : register(t0);

static const float BLOOM_THRESHOLD = 1.0f; // linear luminance
static const float BLOOM_KNEE = 0.5f;      // soft transition width below the threshold

float4 BrightPass(float2 aUV)
{
    const float3 color = max(HDRTexture.Sample(PointClamp, aUV).rgb, 0.0f);
    const float luminance = Luminance(color);
    // Soft knee: 0 below threshold − knee, quadratic up to the threshold, linear above.
    const float soft = clamp(luminance - BLOOM_THRESHOLD + BLOOM_KNEE, 0.0f, 2.0f * BLOOM_KNEE);
    const float contribution = max(soft * soft / (4.0f * BLOOM_KNEE), luminance - BLOOM_THRESHOLD);
    const float scale = contribution / max(luminance, EPSILON);
    return float4(color * scale, 1.0f);
}
