// A particle's pixel: its colour × its channel mask × the material's texture.
#include "../HLSLI/ParticleVertex.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D AlbedoTexture : register(t0);

float4 main(ParticlePixel input) : SV_Target
{
    return input.Color * input.ChannelMask * AlbedoTexture.Sample(LinearClamp, input.UV);
}
