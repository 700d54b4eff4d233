// The default deferred material: fills the six GBuffer channels from the material's four
// textures and its tint and emission parameters.
#include "../Buffers/DefaultMaterialBuffer.hlsli"
#include "../HLSLI/GBuffer.hlsli"
#include "../HLSLI/Samplers.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

Texture2D AlbedoTexture : register(t0);
Texture2D NormalTexture : register(t1);
Texture2D MaterialTexture : register(t2);
Texture2D EffectsTexture : register(t3);

GBufferOutput main(VertexToPixel input)
{
    const float4 albedo = AlbedoTexture.Sample(TrilinearWrap, input.UV0) * Tint;
    const SurfaceMaterial material = DecodeMaterialTexture(MaterialTexture.Sample(TrilinearWrap, input.UV0));
    const float3 pixelNormal = ApplyNormalMap(NormalTexture.Sample(TrilinearWrap, input.UV0), input.Normal, input.Tangent);
    // An emissive map adds to the material's own emission; an empty slot adds nothing.
    const float3 emission = EmissionTint * EmissionStrength + EffectsTexture.Sample(TrilinearWrap, input.UV0).rgb;

    GBufferOutput output;
    output.Albedo = albedo;
    output.PixelNormal = float4(pixelNormal, 0.0f);
    output.Material = float4(material.AmbientOcclusion, material.Roughness, material.Metalness, 1.0f);
    output.Effects = float4(emission, 1.0f);
    output.VertexNormal = float4(normalize(input.Normal), 0.0f);
    output.WorldPosition = float4(input.WorldPosition.xyz, 1.0f);
    return output;
}
