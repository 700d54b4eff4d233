#pragma once
// The deferred light passes: each draws the whole screen once per batch and adds, for every
// record of its own light type in the "Light Buffer", that light's GGX shading of the GBuffer,
// seen from b0's camera, with the record's shadow map. Records of type 0 are unused slots.
#define GBUFFER_TEXTURES
#include "../Buffers/FrameBuffer.hlsli"
#include "FullScreen.hlsli"
#include "GBuffer.hlsli"
#include "Lighting.hlsli"
#include "Shadows.hlsli"

struct LitSurface
{
    float3 Position;
    float3 Normal;
    float3 GeometricNormal; // without the normal map: the shadow lookup's offset
    float3 View;
    float3 Albedo;
    float Roughness;
    float Metalness;
};

// False where nothing was drawn.
bool ReadSurface(FullScreenToPixel anInput, out LitSurface aSurface)
{
    const int3 pixel = int3(int2(anInput.Position.xy), 0);
    const float4 position = GBuffer_WorldPosition.Load(pixel);
    const float4 material = GBuffer_Material.Load(pixel);
    aSurface.Position = position.xyz;
    aSurface.Normal = SafeNormalize(GBuffer_PixelNormal.Load(pixel).xyz);
    aSurface.GeometricNormal = SafeNormalize(GBuffer_VertexNormal.Load(pixel).xyz);
    aSurface.View = SafeNormalize(FB_CameraPosition - position.xyz);
    aSurface.Albedo = GBuffer_Albedo.Load(pixel).rgb;
    aSurface.Roughness = material.g;
    aSurface.Metalness = material.b;
    return position.w > 0.0f;
}

// Smooth end of a light's reach: 1 near the light, 0 at its range.
float RangeFalloff(float aDistance, float aRange)
{
    if (aRange <= 0.0f)
        return 0.0f;
    const float ratio = aDistance / aRange;
    const float window = saturate(1.0f - ratio * ratio * ratio * ratio);
    return window * window;
}

// Intensity by the inverse square of the distance in centimetres (the point and spot intensities
// are stored × 10000, so 1 lights a surface 1 m away with 1).
float DistanceAttenuation(float aDistance, float aRange)
{
    return RangeFalloff(aDistance, aRange) / max(aDistance * aDistance, 1.0f);
}

// aShadow: the record's own shadow factor (Shadows.hlsli), used when the light casts shadows.
float3 ShadeDirectional(LitSurface aSurface, uint anIndex, float aShadow)
{
    const LightRecord light = LB_Lights[anIndex];
    const float3 toLight = -SafeNormalize(light.Direction);
    const float shadow = light.CastShadows != 0 ? aShadow : 1.0f;
    return DirectLight(aSurface.Normal, aSurface.View, toLight, light.Color * light.Intensity * shadow, aSurface.Albedo,
                       aSurface.Roughness, aSurface.Metalness);
}

float3 ShadePoint(LitSurface aSurface, uint anIndex, float aShadow)
{
    const LightRecord light = LB_Lights[anIndex];
    const float3 offset = light.Position - aSurface.Position;
    const float distance = length(offset);
    if (distance >= light.Range || distance <= 0.0f)
        return float3(0.0f, 0.0f, 0.0f);
    const float shadow = light.CastShadows != 0 ? aShadow : 1.0f;
    const float3 radiance = light.Color * light.Intensity * DistanceAttenuation(distance, light.Range) * shadow;
    return DirectLight(aSurface.Normal, aSurface.View, offset / distance, radiance, aSurface.Albedo, aSurface.Roughness,
                       aSurface.Metalness);
}

// Full light inside the spot angle, fading to none at the cone's half-angle.
float3 ShadeSpot(LitSurface aSurface, uint anIndex, float aShadow)
{
    const LightRecord light = LB_Lights[anIndex];
    const float3 offset = light.Position - aSurface.Position;
    const float distance = length(offset);
    if (distance >= light.Range || distance <= 0.0f)
        return float3(0.0f, 0.0f, 0.0f);
    const float3 toLight = offset / distance;
    const float cosOuter = cos(light.ConeAngle);
    const float cosInner = max(cos(min(light.SpotAngle, light.ConeAngle)), cosOuter + 0.0001f);
    const float cone = smoothstep(cosOuter, cosInner, dot(-toLight, SafeNormalize(light.Direction)));
    if (cone <= 0.0f)
        return float3(0.0f, 0.0f, 0.0f);
    const float shadow = light.CastShadows != 0 ? aShadow : 1.0f;
    const float3 radiance = light.Color * light.Intensity * DistanceAttenuation(distance, light.Range) * cone * shadow;
    return DirectLight(aSurface.Normal, aSurface.View, toLight, radiance, aSurface.Albedo, aSurface.Roughness,
                       aSurface.Metalness);
}
