// The split-sum table of image-based light: for N·V along x and roughness along y, the scale
// (r) and bias (g) that turn F0 into the GGX specular's integral under a white environment.
// Drawn once at start-up into a 512 × 512 two-channel float target.
#include "../HLSLI/Common.hlsli"
#include "../HLSLI/FullScreen.hlsli"

// Hammersley points per texel: the table is drawn once, on llvmpipe too, so kept small.
static const uint SAMPLE_COUNT = 64;

float RadicalInverse(uint aBits)
{
    aBits = (aBits << 16u) | (aBits >> 16u);
    aBits = ((aBits & 0x55555555u) << 1u) | ((aBits & 0xAAAAAAAAu) >> 1u);
    aBits = ((aBits & 0x33333333u) << 2u) | ((aBits & 0xCCCCCCCCu) >> 2u);
    aBits = ((aBits & 0x0F0F0F0Fu) << 4u) | ((aBits & 0xF0F0F0F0u) >> 4u);
    aBits = ((aBits & 0x00FF00FFu) << 8u) | ((aBits & 0xFF00FF00u) >> 8u);
    return float(aBits) * 2.3283064365386963e-10f;
}

// A GGX-distributed half vector around +z for the Hammersley point (u, v).
float3 ImportanceSampleGGX(float2 aPoint, float aRoughness)
{
    const float alpha = aRoughness * aRoughness;
    const float phi = 2.0f * PI * aPoint.x;
    const float cosTheta = sqrt((1.0f - aPoint.y) / (1.0f + (alpha * alpha - 1.0f) * aPoint.y));
    const float sinTheta = sqrt(1.0f - cosTheta * cosTheta);
    return float3(sinTheta * cos(phi), sinTheta * sin(phi), cosTheta);
}

float2 IntegrateBRDF(float aNdotV, float aRoughness)
{
    const float3 view = float3(sqrt(1.0f - aNdotV * aNdotV), 0.0f, aNdotV);
    // Image light uses k = r² / 2.
    const float k = aRoughness * aRoughness / 2.0f;
    float scale = 0.0f;
    float bias = 0.0f;
    for (uint i = 0; i < SAMPLE_COUNT; ++i)
    {
        const float3 halfway = ImportanceSampleGGX(float2(float(i) / float(SAMPLE_COUNT), RadicalInverse(i)), aRoughness);
        const float3 light = 2.0f * dot(view, halfway) * halfway - view;
        const float NdotL = saturate(light.z);
        const float NdotH = saturate(halfway.z);
        const float VdotH = saturate(dot(view, halfway));
        if (NdotL > 0.0f)
        {
            const float G = (aNdotV / (aNdotV * (1.0f - k) + k)) * (NdotL / (NdotL * (1.0f - k) + k));
            const float visibility = G * VdotH / max(NdotH * aNdotV, EPSILON);
            const float fresnel = pow(1.0f - VdotH, 5.0f);
            scale += (1.0f - fresnel) * visibility;
            bias += fresnel * visibility;
        }
    }
    return float2(scale, bias) / float(SAMPLE_COUNT);
}

float4 main(FullScreenToPixel input) : SV_Target
{
    // Texel centres: N·V never reaches 0, where the view would graze the surface.
    const float NdotV = max(input.UV.x, 1.0f / 1024.0f);
    const float roughness = input.UV.y;
    return float4(IntegrateBRDF(NdotV, roughness), 0.0f, 1.0f);
}
