// The packing cases: running offsets, a flattened structure, a skipped "__" name, registers out
// of order and a cube map.
struct LightData
{
    float3 Color;
    float Intensity;
};

cbuffer MaterialBuffer : register(b3)
{
    float4 Tint;
    float Roughness;
    float Metalness;
    float2 UvScale;
};

cbuffer LightBuffer : register(b4)
{
    LightData Light;
    float __Padding;
    float Range;
};

Texture2D EffectsTexture : register(t3);
Texture2D AlbedoTexture : register(t0);
TextureCube EnvironmentCube : register(t61);
SamplerState PointClamp : register(s4);
SamplerState LinearWrap : register(s1);

float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0, float3 direction : NORMAL) : SV_Target
{
    float4 color = AlbedoTexture.Sample(LinearWrap, uv * UvScale) * Tint;
    color += EffectsTexture.Sample(PointClamp, uv) * (Roughness + Metalness);
    color += EnvironmentCube.Sample(LinearWrap, direction);
    color.rgb += Light.Color * Light.Intensity * Range;
    return color;
}
