#pragma pack_matrix(row_major)

cbuffer FrameBuffer : register(b0)
{
    float4x4 ViewProjection;
};

struct VertexInput
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD1;
    uint4 Joints : JOINTIDS;
    float4 World0 : INSTANCEXF0;
};

struct VertexOutput
{
    float4 Position : SV_Position;
    float2 UV : TEXCOORD0;
};

VertexOutput main(VertexInput input)
{
    VertexOutput output;
    output.Position = mul(input.Position + input.World0, ViewProjection);
    output.UV = input.UV + float(input.Joints.x);
    return output;
}
