#extension GL_foo : enable
float4 main() : SV_Target
{
    return float4(1.0, 1.0, 1.0, 1.0);
}
