// Screen-space ambient occlusion at half size: the b6 kernel, turned into the hemisphere around
// each pixel's view-space normal and rotated by the blue noise t6, is tested against the depth
// buffer t7 through b6's texture-space projection. 1 is open, 0 fully occluded. Pixels where
// nothing was drawn are open.
#define GBUFFER_TEXTURES
#include "../HLSLI/Common.hlsli"
#include "../HLSLI/Depth.hlsli"
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/GBuffer.hlsli"
#include "../Buffers/PostProcessBuffer.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D BlueNoiseTexture : register(t6);
Texture2D DepthTexture : register(t7);

static const float SSAO_RADIUS = 60.0f;   // centimetres
static const float SSAO_BIAS = 2.0f;      // centimetres
static const float SSAO_STRENGTH = 1.5f;  // exponent on the open fraction

float4 main(FullScreenToPixel input) : SV_Target
{
    const float4 worldPosition = GBuffer_WorldPosition.SampleLevel(PointClamp, input.UV, 0.0f);
    if (worldPosition.w <= 0.0f)
        return float4(1.0f, 1.0f, 1.0f, 1.0f);
    const float3 position = mul(float4(worldPosition.xyz, 1.0f), FB_View).xyz;
    const float3 normal = SafeNormalize(mul(GBuffer_VertexNormal.SampleLevel(PointClamp, input.UV, 0.0f).xyz, (float3x3)FB_View));

    uint noiseWidth = 0;
    uint noiseHeight = 0;
    BlueNoiseTexture.GetDimensions(noiseWidth, noiseHeight);
    float3 random = float3(1.0f, 0.0f, 0.0f);
    if (noiseWidth > 0 && noiseHeight > 0)
    {
        const int2 pixel = int2(input.Position.xy) % int2(noiseWidth, noiseHeight);
        const float2 noise = BlueNoiseTexture.Load(int3(pixel, 0)).rg * 2.0f - 1.0f;
        random = float3(noise, 0.0f);
    }
    float3 tangent = random - normal * dot(random, normal);
    if (dot(tangent, tangent) < 1e-6f)
        tangent = abs(normal.x) < 0.9f ? cross(normal, float3(1.0f, 0.0f, 0.0f)) : cross(normal, float3(0.0f, 1.0f, 0.0f));
    tangent = normalize(tangent);
    const float3 bitangent = cross(normal, tangent);

    float occlusion = 0.0f;
    [unroll] for (uint i = 0; i < SSAO_KERNEL_SIZE; ++i)
    {
        const float3 kernel = PP_Kernel[i].xyz;
        // Into the hemisphere above the surface.
        const float3 offset = tangent * kernel.x + bitangent * kernel.y + normal * abs(kernel.z);
        const float3 samplePosition = position + offset * SSAO_RADIUS;
        const float4 projected = mul(float4(samplePosition, 1.0f), PP_TextureProjection);
        if (projected.w <= 0.0f)
            continue;
        const float2 sampleUV = projected.xy / projected.w;
        if (any(sampleUV < 0.0f) || any(sampleUV > 1.0f))
            continue;
        // Filtered: a plane's projected depth is linear across the screen, so samples lying in
        // the surface itself read their own depth instead of a neighbouring pixel's.
        const float sceneDepth = LinearDepth(DepthTexture.SampleLevel(LinearClamp, sampleUV, 0.0f).r, FB_NearPlane, FB_FarPlane);
        // Occluders far in front of the pixel (a pole before a wall) do not darken it.
        const float inRange = smoothstep(0.0f, 1.0f, SSAO_RADIUS / max(abs(position.z - sceneDepth), EPSILON));
        occlusion += (sceneDepth <= samplePosition.z - SSAO_BIAS ? 1.0f : 0.0f) * inRange;
    }
    const float open = pow(saturate(1.0f - occlusion / float(SSAO_KERNEL_SIZE)), SSAO_STRENGTH);
    return float4(open, open, open, 1.0f);
}
