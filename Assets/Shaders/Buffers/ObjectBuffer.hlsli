#pragma once
// "Object Buffer", slot 1: one drawn object, 160 bytes. Instance batches do not upload it: mesh
// shaders take the world matrix from the instance stream.
// The bounds sit at bytes 132 and 144, where GLSL's block layouts allow no three-component
// vector (they align a vec3 to 16 bytes), so they are declared component by component.
#pragma pack_matrix(row_major)

cbuffer ObjectBuffer : register(b1)
{
    float4x4 OB_World;
    // Transpose of the inverse of the world matrix.
    float4x4 OB_WorldNormal;
    int OB_IsAnimated;
    float OB_BoundsMinX;
    float OB_BoundsMinY;
    float OB_BoundsMinZ;
    float OB_BoundsMaxX;
    float OB_BoundsMaxY;
    float OB_BoundsMaxZ;
    float OB_Unused0;
};
