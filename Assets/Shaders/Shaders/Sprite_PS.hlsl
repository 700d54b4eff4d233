// A sprite's pixel: its tint × its texture × the material's tint.
#include "../HLSLI/Samplers.hlsli"
#include "../HLSLI/SpriteVertex.hlsli"

cbuffer MaterialBuffer : register(b3)
{
    float4 Tint;
};

Texture2D AlbedoTexture : register(t0);

float4 main(SpritePixel input) : SV_Target
{
    return input.Tint * AlbedoTexture.Sample(LinearClamp, input.UV) * Tint;
}
