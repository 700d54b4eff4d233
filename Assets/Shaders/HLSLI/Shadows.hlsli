#pragma once
// The batch's shadow maps: eight 2-D maps (directional and spot lights, t63-t70) and eight cube
// maps (point lights, t71-t78), one per light record. GLSL may index an array of samplers only
// with a dynamically uniform value, so the maps are separate textures and a light's map is chosen
// by its index in the code. An empty register (no shadows, or the light's shadow work was skipped)
// has no size and counts as fully lit. Compared through "ShadowSampler" (s6) with 3 × 3 PCF.
#include "../Buffers/LightBuffer.hlsli"
#include "Common.hlsli"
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

// A filtered lookup weighs map texels around the receiver, and where the receiver's surface tilts
// away from the map's depth axis those texels hold that same surface nearer than the receiver:
// acne, worst at grazing angles and, for a cube, towards its face edges. The lookup is therefore
// moved off the surface along its geometric normal, by the tilt's sine times the filter's reach
// (3 x 3 linearly compared taps weigh texel centres up to 2.5 texels away), plus half a texel for
// rasterisation; distances are in the map's texels at the receiver, so the bias follows the
// map's resolution and, for perspective maps, the distance from the light.
static const float SHADOW_FILTER_REACH = 2.5f;
static const float SHADOW_NORMAL_OFFSET = 0.5f;

float3 ShadowLookupPosition(float3 aPosition, float3 aNormal, float3 aDepthAxis, float aTexelSize)
{
    const float cosine = abs(dot(aNormal, aDepthAxis));
    const float sine = sqrt(saturate(1.0f - cosine * cosine));
    return aPosition + aNormal * (aTexelSize * (SHADOW_FILTER_REACH * sine + SHADOW_NORMAL_OFFSET));
}

float PCF2D(Texture2D aMap, LightRecord aLight, float3 aPosition, float3 aNormal)
{
    uint width = 0;
    uint height = 0;
    aMap.GetDimensions(width, height);
    if (width == 0)
        return 1.0f;
    // One texel's world size at the receiver: the projection's w is 1 for orthographic maps and
    // the view depth for perspective ones.
    const float4 clip = mul(mul(float4(aPosition, 1.0f), aLight.View), aLight.Projection);
    if (clip.w <= 0.0f)
        return 1.0f;
    const float texelSize = 2.0f * clip.w *
                            max(1.0f / (abs(aLight.Projection._11) * float(width)),
                                1.0f / (abs(aLight.Projection._22) * float(height)));
    // The view's depth axis in world space (row-vector matrices: the third column).
    const float3 depthAxis = SafeNormalize(float3(aLight.View._13, aLight.View._23, aLight.View._33));
    const float3 lookup = ShadowLookupPosition(aPosition, aNormal, depthAxis, texelSize);

    const float4 projected = mul(float4(lookup, 1.0f), aLight.ShadowMatrix);
    if (projected.w <= 0.0f)
        return 1.0f;
    const float3 shadowPosition = projected.xyz / projected.w;
    if (any(shadowPosition.xy < 0.0f) || any(shadowPosition.xy > 1.0f) || shadowPosition.z > 1.0f)
        return 1.0f;
    const float2 texel = 1.0f / float2(width, height);
    float lit = 0.0f;
    [loop] for (int y = -1; y <= 1; ++y)
    {
        [loop] for (int x = -1; x <= 1; ++x)
            lit += aMap.SampleCmpLevelZero(ShadowSampler, shadowPosition.xy + float2(x, y) * texel, shadowPosition.z);
    }
    return lit / 9.0f;
}

float PCFCube(TextureCube aMap, LightRecord aLight, float3 aPosition, float3 aNormal)
{
    uint width = 0;
    uint height = 0;
    aMap.GetDimensions(width, height);
    if (width == 0)
        return 1.0f;
    // Each face stores the depth along its own axis, a 90-degree projection: a texel at the
    // receiver is 2 × that depth / width across.
    const float3 fromLight = aPosition - aLight.Position;
    const float3 extent = abs(fromLight);
    const float major = max(extent.x, max(extent.y, extent.z));
    if (major <= 0.0f)
        return 1.0f;
    const float3 faceAxis = extent.x >= major ? float3(1.0f, 0.0f, 0.0f)
                                              : (extent.y >= major ? float3(0.0f, 1.0f, 0.0f) : float3(0.0f, 0.0f, 1.0f));
    const float3 lookup = ShadowLookupPosition(aPosition, aNormal, faceAxis, 2.0f * major / float(width));

    const float3 direction = lookup - aLight.Position;
    const float lookupMajor = max(abs(direction.x), max(abs(direction.y), abs(direction.z)));
    if (lookupMajor <= 0.0f)
        return 1.0f;
    const float4 projected = mul(float4(0.0f, 0.0f, lookupMajor, 1.0f), aLight.Projection);
    const float depth = projected.z / max(projected.w, 0.0001f);
    // Offsets across the direction, one texel apart at the face the direction meets.
    const float3 axis = abs(direction.y) < 0.99f * length(direction) ? float3(0.0f, 1.0f, 0.0f) : float3(1.0f, 0.0f, 0.0f);
    const float3 side = normalize(cross(axis, direction));
    const float3 up = normalize(cross(direction, side));
    const float spread = 2.0f * lookupMajor / float(width);
    float lit = 0.0f;
    [loop] for (int y = -1; y <= 1; ++y)
    {
        [loop] for (int x = -1; x <= 1; ++x)
            lit += aMap.SampleCmpLevelZero(ShadowSampler, direction + (side * x + up * y) * spread, depth);
    }
    return lit / 9.0f;
}

// How much of each record's light reaches aPosition, a surface with geometric normal aNormal,
// through the record's own map (1 lit, 0 shadowed; 1 for a record without a map). llvmpipe runs
// both sides of a branch, masked, so choosing a map by the record's index inside the light loop
// would make all eight lookups for every light: here each map is read once, straight from its
// register.
struct ShadowFactors
{
    float Values[MAX_LIGHTS_PER_BATCH];
};

ShadowFactors Shadows2D(float3 aPosition, float3 aNormal)
{
    ShadowFactors shadows;
    shadows.Values[0] = PCF2D(ShadowMap2D0, LB_Lights[0], aPosition, aNormal);
    shadows.Values[1] = PCF2D(ShadowMap2D1, LB_Lights[1], aPosition, aNormal);
    shadows.Values[2] = PCF2D(ShadowMap2D2, LB_Lights[2], aPosition, aNormal);
    shadows.Values[3] = PCF2D(ShadowMap2D3, LB_Lights[3], aPosition, aNormal);
    shadows.Values[4] = PCF2D(ShadowMap2D4, LB_Lights[4], aPosition, aNormal);
    shadows.Values[5] = PCF2D(ShadowMap2D5, LB_Lights[5], aPosition, aNormal);
    shadows.Values[6] = PCF2D(ShadowMap2D6, LB_Lights[6], aPosition, aNormal);
    shadows.Values[7] = PCF2D(ShadowMap2D7, LB_Lights[7], aPosition, aNormal);
    return shadows;
}

// The same through the point lights' cubes, compared by the depth each light's projection gives
// the distance along the direction's major axis.
ShadowFactors ShadowsCube(float3 aPosition, float3 aNormal)
{
    ShadowFactors shadows;
    shadows.Values[0] = PCFCube(ShadowMapCube0, LB_Lights[0], aPosition, aNormal);
    shadows.Values[1] = PCFCube(ShadowMapCube1, LB_Lights[1], aPosition, aNormal);
    shadows.Values[2] = PCFCube(ShadowMapCube2, LB_Lights[2], aPosition, aNormal);
    shadows.Values[3] = PCFCube(ShadowMapCube3, LB_Lights[3], aPosition, aNormal);
    shadows.Values[4] = PCFCube(ShadowMapCube4, LB_Lights[4], aPosition, aNormal);
    shadows.Values[5] = PCFCube(ShadowMapCube5, LB_Lights[5], aPosition, aNormal);
    shadows.Values[6] = PCFCube(ShadowMapCube6, LB_Lights[6], aPosition, aNormal);
    shadows.Values[7] = PCFCube(ShadowMapCube7, LB_Lights[7], aPosition, aNormal);
    return shadows;
}
