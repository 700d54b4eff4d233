// A world-space point through the CPU's row-major view × projection.
#pragma pack_matrix(row_major)

cbuffer FrameBuffer : register(b0)
{
    float4x4 ViewProjection;
};

float4 main(float4 position : POSITION) : SV_Position
{
    return mul(position, ViewProjection);
}
