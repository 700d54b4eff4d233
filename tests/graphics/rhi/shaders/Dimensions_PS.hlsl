// One texture of each dimension the reflection tells apart.
Texture1D Ramp : register(t1);
Texture3D Volume : register(t2);
Texture2DArray Layers : register(t4);
Texture2D Flat : register(t0);
SamplerState LinearWrap : register(s0);

float4 main(float4 position : SV_Position) : SV_Target
{
    return Ramp.Sample(LinearWrap, 0.5) + Volume.Sample(LinearWrap, float3(0.5, 0.5, 0.5)) +
           Layers.Sample(LinearWrap, float3(0.5, 0.5, 1.0)) + Flat.Sample(LinearWrap, float2(0.5, 0.5));
}
