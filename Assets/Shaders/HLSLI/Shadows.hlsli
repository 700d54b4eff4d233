#pragma once
// The batch's shadow maps: eight 2-D maps (directional and spot lights, t63-t70) and eight cube
// maps (point lights, t71-t78), one per light record, as two arrays indexed by the record. An
// empty register (no shadows, or the light's shadow work was skipped) reads the RHI's 1 x 1 map.
// Compared through "ShadowSampler" (s6) with 3 x 3 PCF.
#include "../Buffers/LightBuffer.hlsli"
#include "Common.hlsli"
#include "Samplers.hlsli"

Texture2D ShadowMaps2D[MAX_LIGHTS_PER_BATCH] : register(t63);
TextureCube ShadowMapsCube[MAX_LIGHTS_PER_BATCH] : register(t71);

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

float PCF2D(Texture2D aMap, uint2 aSize, LightRecord aLight, float3 aPosition, float3 aNormal)
{
    const uint width = aSize.x;
    const uint height = aSize.y;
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

float PCFCube(TextureCube aMap, uint aWidth, LightRecord aLight, float3 aPosition, float3 aNormal)
{
    const uint width = aWidth;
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

// The records of one light type, one bit each (bit i for record i), up to the batch's first
// unused record.
uint RecordsOfType(int aType)
{
    uint records = 0;
    [loop] for (uint i = 0; i < MAX_LIGHTS_PER_BATCH; ++i)
    {
        if (LB_Lights[i].LightType == LIGHT_TYPE_NONE)
            break;
        if (LB_Lights[i].LightType == aType)
            records |= 1u << i;
    }
    return records;
}

// The size of record i's map. Each map's size is asked by its own register: llvmpipe answers a
// size asked through an index computed in the shader wrongly for cube maps.
uint2 ShadowMapSize2D(uint anIndex)
{
    uint2 size = uint2(0, 0);
    [unroll] for (uint i = 0; i < MAX_LIGHTS_PER_BATCH; ++i)
    {
        uint2 mapSize = uint2(0, 0);
        ShadowMaps2D[i].GetDimensions(mapSize.x, mapSize.y);
        size = i == anIndex ? mapSize : size;
    }
    return size;
}

uint ShadowMapSizeCube(uint anIndex)
{
    uint size = 0;
    [unroll] for (uint i = 0; i < MAX_LIGHTS_PER_BATCH; ++i)
    {
        uint2 mapSize = uint2(0, 0);
        ShadowMapsCube[i].GetDimensions(mapSize.x, mapSize.y);
        size = i == anIndex ? mapSize.x : size;
    }
    return size;
}

// How much of record i's light reaches aPosition, a surface with geometric normal aNormal, through
// the record's own map (1 lit, 0 shadowed). The index is the same for every pixel of the draw, so
// a map is chosen without reading the others; llvmpipe runs both sides of any branch, masked, so
// the light passes loop over their own records only (RecordsOfType) and read one map each.
float Shadow2D(uint anIndex, float3 aPosition, float3 aNormal)
{
    return PCF2D(ShadowMaps2D[anIndex], ShadowMapSize2D(anIndex), LB_Lights[anIndex], aPosition, aNormal);
}

// The same through a point light's cube, compared by the depth its projection gives the distance
// along the direction's major axis.
float ShadowCube(uint anIndex, float3 aPosition, float3 aNormal)
{
    return PCFCube(ShadowMapsCube[anIndex], ShadowMapSizeCube(anIndex), LB_Lights[anIndex], aPosition, aNormal);
}
