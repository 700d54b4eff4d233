// Textures at high registers read through samplers of other numbers, one by comparison, one
// without a sampler.
Texture2D Albedo : register(t5);
Texture2D ShadowMap : register(t63);
Texture2D Lookup : register(t7);
SamplerState LinearWrap : register(s2);
SamplerComparisonState ShadowCompare : register(s6);

cbuffer SettingsBuffer : register(b9)
{
    float4 Scale;
};

float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float lit = ShadowMap.SampleCmpLevelZero(ShadowCompare, uv, 0.5);
    return Albedo.Sample(LinearWrap, uv) * lit * Scale + Lookup.Load(int3(0, 0, 0));
}
