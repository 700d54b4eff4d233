struct GeometryVertex
{
    float4 Position : SV_Position;
};

[maxvertexcount(3)]
void main(triangle GeometryVertex input[3], inout TriangleStream<GeometryVertex> output)
{
    for (int i = 0; i < 3; ++i)
        output.Append(input[i]);
    output.RestartStrip();
}
