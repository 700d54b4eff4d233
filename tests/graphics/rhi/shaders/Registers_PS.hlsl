// Colour from t5 through s2; alpha from comparing b1's reference with the depth in t63 through the
// comparison sampler s6.
Texture2D Albedo : register(t5);
SamplerState PointClamp : register(s2);
Texture2D ShadowMap : register(t63);
SamplerComparisonState ShadowCompare : register(s6);

cbuffer ReferenceBuffer : register(b1)
{
    float4 Reference;
};

float4 main(float4 position : SV_Position) : SV_Target
{
    float3 color = Albedo.Sample(PointClamp, float2(0.5, 0.5)).rgb;
    float lit = ShadowMap.SampleCmpLevelZero(ShadowCompare, float2(0.5, 0.5), Reference.x);
    return float4(color, lit);
}
