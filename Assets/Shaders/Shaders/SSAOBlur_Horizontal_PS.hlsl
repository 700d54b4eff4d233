// First half of the ambient-occlusion blur: nine taps along x of t0, each weighted by how close
// its depth (t7) lies to the centre's, so occlusion does not bleed across silhouettes.
#include "../HLSLI/Common.hlsli"
#include "../HLSLI/Depth.hlsli"
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D OcclusionTexture : register(t0);
Texture2D DepthTexture : register(t7);

static const float DEPTH_SHARPNESS = 0.05f; // per centimetre of depth difference

float4 main(FullScreenToPixel input) : SV_Target
{
    uint width = 1;
    uint height = 1;
    OcclusionTexture.GetDimensions(width, height);
    const float2 step = float2(1.0f / float(max(width, 1u)), 0.0f);
    const float centreDepth = LinearDepth(DepthTexture.SampleLevel(PointClamp, input.UV, 0.0f).r, FB_NearPlane, FB_FarPlane);
    float sum = 0.0f;
    float weights = 0.0f;
    [unroll] for (int i = -4; i <= 4; ++i)
    {
        const float2 uv = input.UV + step * i;
        const float depth = LinearDepth(DepthTexture.SampleLevel(PointClamp, uv, 0.0f).r, FB_NearPlane, FB_FarPlane);
        const float weight = exp(-abs(depth - centreDepth) * DEPTH_SHARPNESS) * (5.0f - abs(float(i)));
        sum += OcclusionTexture.SampleLevel(PointClamp, uv, 0.0f).r * weight;
        weights += weight;
    }
    const float open = sum / max(weights, EPSILON);
    return float4(open, open, open, 1.0f);
}
