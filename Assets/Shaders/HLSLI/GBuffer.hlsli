#pragma once
// The geometry buffer's channels, as every deferred material writes them and every pass that
// binds the GBuffer at t0-t5 reads them:
//   0 Albedo        rgb albedo, a alpha
//   1 PixelNormal   xyz normal-mapped world normal
//   2 Material      r ambient occlusion, g roughness, b metalness
//   3 Effects       rgb emission
//   4 VertexNormal  xyz geometric world normal
//   5 WorldPosition xyz world position, w = 1 where something was drawn (cleared to 0)
// Normals are stored signed, unpacked ([-1, 1]).
// A material texture holds r metalness, g roughness, b ambient occlusion, a unused: the default
// "T_DefaultTexture_M" (0, 0.8, 1, 0) is a rough dielectric without occlusion.

struct GBufferOutput
{
    float4 Albedo : SV_Target0;
    float4 PixelNormal : SV_Target1;
    float4 Material : SV_Target2;
    float4 Effects : SV_Target3;
    float4 VertexNormal : SV_Target4;
    float4 WorldPosition : SV_Target5;
};

struct SurfaceMaterial
{
    float AmbientOcclusion;
    float Roughness;
    float Metalness;
};

// A material texture's texel as the GBuffer's channel; an empty slot (all zero) reads as the
// default material instead of a black, fully occluded one.
SurfaceMaterial DecodeMaterialTexture(float4 aTexel)
{
    SurfaceMaterial material;
    if (dot(aTexel, aTexel) == 0.0f)
        aTexel = float4(0.0f, 0.8f, 1.0f, 0.0f);
    material.Metalness = aTexel.r;
    material.Roughness = aTexel.g;
    material.AmbientOcclusion = aTexel.b;
    return material;
}

// A tangent-space normal-map texel to world space (x along the tangent, y along
// cross(normal, tangent), z along the normal). An empty slot keeps the vertex normal.
float3 ApplyNormalMap(float4 aTexel, float3 aNormal, float3 aTangent)
{
    const float3 normal = normalize(aNormal);
    if (dot(aTexel.rgb, aTexel.rgb) == 0.0f)
        return normal;
    float3 tangent = aTangent - normal * dot(aTangent, normal);
    const float tangentLength = length(tangent);
    if (tangentLength < 1e-5f)
        return normal;
    tangent /= tangentLength;
    const float3 bitangent = cross(normal, tangent);
    const float3 mapped = aTexel.rgb * 2.0f - 1.0f;
    return normalize(mapped.x * tangent + mapped.y * bitangent + mapped.z * normal);
}

#ifdef GBUFFER_TEXTURES
// The GBuffer as the full-screen passes bind it.
Texture2D GBuffer_Albedo : register(t0);
Texture2D GBuffer_PixelNormal : register(t1);
Texture2D GBuffer_Material : register(t2);
Texture2D GBuffer_Effects : register(t3);
Texture2D GBuffer_VertexNormal : register(t4);
Texture2D GBuffer_WorldPosition : register(t5);
#endif
