// Three corners from a constant buffer, in NDC.
cbuffer TriangleBuffer : register(b0)
{
    float4 Corners[3];
};

float4 main(uint vertexId : SV_VertexID) : SV_Position
{
    return Corners[vertexId];
}
