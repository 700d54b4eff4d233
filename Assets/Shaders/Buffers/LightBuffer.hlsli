#pragma once
// "Light Buffer", slot 4: eight 256-byte light records, each the head of a LightInstance byte for
// byte. Unused records are zero (type 0) with identity matrices.
#pragma pack_matrix(row_major)

#define MAX_LIGHTS_PER_BATCH 8
#define LIGHT_TYPE_NONE 0
#define LIGHT_TYPE_DIRECTIONAL 1
#define LIGHT_TYPE_POINT 2
#define LIGHT_TYPE_SPOT 3

struct LightRecord
{
    float3 Color;
    float Intensity;
    float3 Position;
    int LightType;
    float3 Direction;
    float SpotAngle; // radians
    float ConeAngle; // radians, half-angle of the shadow cone
    float Range;
    int CastShadows;
    float Unused0;
    float4x4 Projection;
    float4x4 View;
    // view × projection × clip-to-texture.
    float4x4 ShadowMatrix;
};

cbuffer LightBuffer : register(b4)
{
    LightRecord LB_Lights[MAX_LIGHTS_PER_BATCH];
};
