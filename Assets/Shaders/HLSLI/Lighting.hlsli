#pragma once
// Physically based shading: GGX microfacets with Smith visibility and Schlick's Fresnel, and the
// split-sum image-based light (environment cube t61, BRDF table t62 of (scale, bias) by
// (N·V, roughness)).

#include "Common.hlsli"

float3 FresnelF0(float3 anAlbedo, float aMetalness)
{
    return lerp(float3(0.04f, 0.04f, 0.04f), anAlbedo, aMetalness);
}

float3 FresnelSchlick(float aCosine, float3 anF0)
{
    return anF0 + (1.0f - anF0) * pow(saturate(1.0f - aCosine), 5.0f);
}

// Fresnel with the roughness damping of the ambient term.
float3 FresnelSchlickRoughness(float aCosine, float3 anF0, float aRoughness)
{
    const float3 smooth = max(float3(1.0f - aRoughness, 1.0f - aRoughness, 1.0f - aRoughness), anF0);
    return anF0 + (smooth - anF0) * pow(saturate(1.0f - aCosine), 5.0f);
}

float DistributionGGX(float aNdotH, float aRoughness)
{
    const float alpha = aRoughness * aRoughness;
    const float alpha2 = alpha * alpha;
    const float denominator = aNdotH * aNdotH * (alpha2 - 1.0f) + 1.0f;
    return alpha2 / max(PI * denominator * denominator, EPSILON);
}

// Smith-Schlick G1 with k for direct light ((r + 1)² / 8) or for image light (r² / 2).
float GeometrySchlickGGX(float aNdotX, float aK)
{
    return aNdotX / (aNdotX * (1.0f - aK) + aK);
}

float GeometrySmith(float aNdotV, float aNdotL, float aK)
{
    return GeometrySchlickGGX(aNdotV, aK) * GeometrySchlickGGX(aNdotL, aK);
}

// Light reflected towards V by one light of radiance aRadiance from direction L (both unit
// vectors pointing away from the surface).
float3 DirectLight(float3 aNormal, float3 aView, float3 aLight, float3 aRadiance, float3 anAlbedo, float aRoughness,
                   float aMetalness)
{
    const float NdotL = saturate(dot(aNormal, aLight));
    if (NdotL <= 0.0f)
        return float3(0.0f, 0.0f, 0.0f);
    const float NdotV = max(dot(aNormal, aView), EPSILON);
    const float3 halfway = normalize(aView + aLight);
    const float NdotH = saturate(dot(aNormal, halfway));
    const float roughness = max(aRoughness, 0.04f);
    const float k = (roughness + 1.0f) * (roughness + 1.0f) / 8.0f;
    const float3 F = FresnelSchlick(saturate(dot(halfway, aView)), FresnelF0(anAlbedo, aMetalness));
    const float3 specular = DistributionGGX(NdotH, roughness) * GeometrySmith(NdotV, NdotL, k) * F /
                            max(4.0f * NdotV * NdotL, EPSILON);
    const float3 diffuse = (1.0f - F) * (1.0f - aMetalness) * anAlbedo / PI;
    return (diffuse + specular) * aRadiance * NdotL;
}

#ifdef IMAGE_BASED_LIGHT
TextureCube EnvironmentTexture : register(t61);
Texture2D BrdfLutTexture : register(t62);

// Ambient light from the environment cube: the diffuse part from its blurriest level along the
// normal, the specular part along the reflection at a level chosen by roughness, scaled by the
// BRDF table. No cube bound reads as black.
float3 ImageBasedLight(float3 aNormal, float3 aView, float3 anAlbedo, float aRoughness, float aMetalness,
                       SamplerState aCubeSampler, SamplerState aLutSampler)
{
    uint width = 0;
    uint height = 0;
    uint levels = 1;
    EnvironmentTexture.GetDimensions(0, width, height, levels);
    const float lastLevel = max(float(levels) - 1.0f, 0.0f);
    const float NdotV = saturate(dot(aNormal, aView));
    const float3 F0 = FresnelF0(anAlbedo, aMetalness);
    const float3 F = FresnelSchlickRoughness(NdotV, F0, aRoughness);
    const float3 irradiance = EnvironmentTexture.SampleLevel(aCubeSampler, aNormal, lastLevel).rgb;
    const float3 diffuse = (1.0f - F) * (1.0f - aMetalness) * anAlbedo * irradiance;
    const float3 reflected = reflect(-aView, aNormal);
    const float3 prefiltered = EnvironmentTexture.SampleLevel(aCubeSampler, reflected, aRoughness * lastLevel).rgb;
    const float2 scaleBias = BrdfLutTexture.SampleLevel(aLutSampler, float2(NdotV, aRoughness), 0.0f).rg;
    const float3 specular = prefiltered * (F0 * scaleBias.x + scaleBias.y);
    return diffuse + specular;
}
#endif
