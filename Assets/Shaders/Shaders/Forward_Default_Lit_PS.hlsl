// The default forward material: alpha-blended, lit by the environment alone (the main list binds
// no light buffer) plus its emission.
#define IMAGE_BASED_LIGHT
#include "../Buffers/DefaultMaterialBuffer.hlsli"
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/GBuffer.hlsli"
#include "../HLSLI/Lighting.hlsli"
#include "../HLSLI/Samplers.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

Texture2D AlbedoTexture : register(t0);
Texture2D NormalTexture : register(t1);
Texture2D MaterialTexture : register(t2);
Texture2D EffectsTexture : register(t3);

float4 main(VertexToPixel input) : SV_Target
{
    const float4 albedo = AlbedoTexture.Sample(TrilinearWrap, input.UV0) * Tint;
    const SurfaceMaterial material = DecodeMaterialTexture(MaterialTexture.Sample(TrilinearWrap, input.UV0));
    const float3 normal = ApplyNormalMap(NormalTexture.Sample(TrilinearWrap, input.UV0), input.Normal, input.Tangent);
    const float3 view = SafeNormalize(FB_CameraPosition - input.WorldPosition.xyz);
    // Emission only adds light: a negative component would tint the surface in the other colours.
    const float3 emission =
        max(EmissionTint * EmissionStrength, 0.0f) + EffectsTexture.Sample(TrilinearWrap, input.UV0).rgb;

    const float3 ambient = ImageBasedLight(normal, view, albedo.rgb, material.Roughness, material.Metalness,
                                           TrilinearClamp, LinearClamp) * material.AmbientOcclusion;
    return float4(ambient + emission, albedo.a);
}
