#pragma once
// "Object Buffer", slot 1: one drawn object, 160 bytes. Instance batches do not upload it: mesh
// shaders take the world matrix from the instance stream.
#pragma pack_matrix(row_major)

cbuffer ObjectBuffer : register(b1)
{
    float4x4 OB_World;
    // Transpose of the inverse of the world matrix.
    float4x4 OB_WorldNormal;
    int OB_IsAnimated;
    float3 OB_BoundsMin;
    float3 OB_BoundsMax;
    float OB_Unused0;
};
