// The whole target as a four-vertex strip at the depth of b0's x.
cbuffer DepthBuffer : register(b0)
{
    float4 Depth;
};

float4 main(uint vertexId : SV_VertexID) : SV_Position
{
    float2 corner = float2((vertexId & 1) != 0 ? 1.0 : -1.0, (vertexId & 2) != 0 ? -1.0 : 1.0);
    return float4(corner, Depth.x, 1.0);
}
