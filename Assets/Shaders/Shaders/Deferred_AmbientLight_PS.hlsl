// The ambient light of the deferred picture: the environment's image light on the GBuffer, times
// the material's and the screen-space ambient occlusion. It draws before any camera constants
// are uploaded in its list, so it reads the GBuffer alone and takes the view along the normal
// (the split-sum table at N·V = 1); empty pixels keep the skybox.
#define GBUFFER_TEXTURES
#define IMAGE_BASED_LIGHT
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/GBuffer.hlsli"
#include "../HLSLI/Lighting.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D SSAOTexture : register(t6);

float4 main(FullScreenToPixel input) : SV_Target
{
    const int3 pixel = int3(int2(input.Position.xy), 0);
    if (GBuffer_WorldPosition.Load(pixel).w <= 0.0f)
        discard;
    const float3 normal = SafeNormalize(GBuffer_PixelNormal.Load(pixel).xyz);
    const float3 albedo = GBuffer_Albedo.Load(pixel).rgb;
    const float4 material = GBuffer_Material.Load(pixel);
    const float occlusion = material.r * SSAOTexture.Load(pixel).r;
    const float3 light = ImageBasedLight(normal, normal, albedo, material.g, material.b, TrilinearClamp, LinearClamp);
    return float4(light * occlusion, 1.0f);
}
