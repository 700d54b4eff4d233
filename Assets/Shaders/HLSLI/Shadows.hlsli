#pragma once
// The batch's shadow maps: eight 2-D maps (directional and spot lights, t63-t70) and eight cube
// maps (point lights, t71-t78), one per light record. GLSL may index an array of samplers only
// with a dynamically uniform value, so the maps are separate textures and a light's map is chosen
// by an unrolled switch. An empty register (no shadows, or the light's shadow work was skipped)
// has no size and counts as fully lit. Compared through "ShadowSampler" (s6) with 3 × 3 PCF.
#include "../Buffers/LightBuffer.hlsli"
#include "Samplers.hlsli"

Texture2D ShadowMap2D0 : register(t63);
Texture2D ShadowMap2D1 : register(t64);
Texture2D ShadowMap2D2 : register(t65);
Texture2D ShadowMap2D3 : register(t66);
Texture2D ShadowMap2D4 : register(t67);
Texture2D ShadowMap2D5 : register(t68);
Texture2D ShadowMap2D6 : register(t69);
Texture2D ShadowMap2D7 : register(t70);
TextureCube ShadowMapCube0 : register(t71);
TextureCube ShadowMapCube1 : register(t72);
TextureCube ShadowMapCube2 : register(t73);
TextureCube ShadowMapCube3 : register(t74);
TextureCube ShadowMapCube4 : register(t75);
TextureCube ShadowMapCube5 : register(t76);
TextureCube ShadowMapCube6 : register(t77);
TextureCube ShadowMapCube7 : register(t78);

static const float SHADOW_BIAS = 0.0005f; // projected depth

float PCF2D(Texture2D aMap, float2 aUV, float aDepth)
{
    uint width = 0;
    uint height = 0;
    aMap.GetDimensions(width, height);
    if (width == 0)
        return 1.0f;
    const float2 texel = 1.0f / float2(width, height);
    float lit = 0.0f;
    [loop] for (int y = -1; y <= 1; ++y)
    {
        [loop] for (int x = -1; x <= 1; ++x)
            lit += aMap.SampleCmpLevelZero(ShadowSampler, aUV + float2(x, y) * texel, aDepth - SHADOW_BIAS);
    }
    return lit / 9.0f;
}

float PCFCube(TextureCube aMap, float3 aDirection, float aDepth)
{
    uint width = 0;
    uint height = 0;
    aMap.GetDimensions(width, height);
    if (width == 0)
        return 1.0f;
    // Offsets across the direction, one texel apart at the face the direction meets.
    const float3 axis = abs(aDirection.y) < 0.99f ? float3(0.0f, 1.0f, 0.0f) : float3(1.0f, 0.0f, 0.0f);
    const float3 side = normalize(cross(axis, aDirection));
    const float3 up = cross(aDirection, side);
    const float major = max(abs(aDirection.x), max(abs(aDirection.y), abs(aDirection.z)));
    const float spread = 2.0f * major / float(width);
    float lit = 0.0f;
    [loop] for (int y = -1; y <= 1; ++y)
    {
        [loop] for (int x = -1; x <= 1; ++x)
        {
            const float3 direction = aDirection + (side * x + up * y) * spread;
            lit += aMap.SampleCmpLevelZero(ShadowSampler, direction, aDepth - SHADOW_BIAS);
        }
    }
    return lit / 9.0f;
}

// How much of light aIndex's light reaches aWorldPosition through its 2-D map (1 lit, 0 shadowed).
float Shadow2D(uint anIndex, float3 aWorldPosition)
{
    const LightRecord light = LB_Lights[anIndex];
    const float4 projected = mul(float4(aWorldPosition, 1.0f), light.ShadowMatrix);
    if (projected.w <= 0.0f)
        return 1.0f;
    const float3 shadowPosition = projected.xyz / projected.w;
    if (any(shadowPosition.xy < 0.0f) || any(shadowPosition.xy > 1.0f) || shadowPosition.z > 1.0f)
        return 1.0f;
    switch (anIndex)
    {
    case 0: return PCF2D(ShadowMap2D0, shadowPosition.xy, shadowPosition.z);
    case 1: return PCF2D(ShadowMap2D1, shadowPosition.xy, shadowPosition.z);
    case 2: return PCF2D(ShadowMap2D2, shadowPosition.xy, shadowPosition.z);
    case 3: return PCF2D(ShadowMap2D3, shadowPosition.xy, shadowPosition.z);
    case 4: return PCF2D(ShadowMap2D4, shadowPosition.xy, shadowPosition.z);
    case 5: return PCF2D(ShadowMap2D5, shadowPosition.xy, shadowPosition.z);
    case 6: return PCF2D(ShadowMap2D6, shadowPosition.xy, shadowPosition.z);
    default: return PCF2D(ShadowMap2D7, shadowPosition.xy, shadowPosition.z);
    }
}

// The same through a point light's cube: the depth that light's projection gives the distance
// along the direction's major axis.
float ShadowCube(uint anIndex, float3 aWorldPosition)
{
    const LightRecord light = LB_Lights[anIndex];
    const float3 direction = aWorldPosition - light.Position;
    const float major = max(abs(direction.x), max(abs(direction.y), abs(direction.z)));
    if (major <= 0.0f)
        return 1.0f;
    const float4 projected = mul(float4(0.0f, 0.0f, major, 1.0f), light.Projection);
    const float depth = projected.z / max(projected.w, 0.0001f);
    switch (anIndex)
    {
    case 0: return PCFCube(ShadowMapCube0, direction, depth);
    case 1: return PCFCube(ShadowMapCube1, direction, depth);
    case 2: return PCFCube(ShadowMapCube2, direction, depth);
    case 3: return PCFCube(ShadowMapCube3, direction, depth);
    case 4: return PCFCube(ShadowMapCube4, direction, depth);
    case 5: return PCFCube(ShadowMapCube5, direction, depth);
    case 6: return PCFCube(ShadowMapCube6, direction, depth);
    default: return PCFCube(ShadowMapCube7, direction, depth);
    }
}
