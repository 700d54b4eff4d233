#pragma once
// The mesh vertex (104 bytes, stream 0) and the instance's world matrix (four "INSTANCEXF" rows,
// stream 1), as the mesh input layout feeds them. Static, skinned and instanced draws all carry
// the instance stream.
#pragma pack_matrix(row_major)

struct MeshVertexInput
{
    float4 Position : POSITION;
    float4 VertexColor : COLOR;
    uint4 JointIds : JOINTIDS;
    float4 SkinWeights : SKINWEIGHTS;
    float2 UV0 : TEXCOORD0;
    float2 UV1 : TEXCOORD1;
    float3 Normal : NORMAL;
    float3 Tangent : TANGENT;
    float4 Instance0 : INSTANCEXF0;
    float4 Instance1 : INSTANCEXF1;
    float4 Instance2 : INSTANCEXF2;
    float4 Instance3 : INSTANCEXF3;
};

float4x4 InstanceWorld(MeshVertexInput anInput)
{
    return float4x4(anInput.Instance0, anInput.Instance1, anInput.Instance2, anInput.Instance3);
}
