// Second half of the ambient-occlusion blur: nine tent-weighted taps along y of t0.
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D OcclusionTexture : register(t0);

float4 main(FullScreenToPixel input) : SV_Target
{
    uint width = 1;
    uint height = 1;
    OcclusionTexture.GetDimensions(width, height);
    const float2 step = float2(0.0f, 1.0f / float(max(height, 1u)));
    float sum = 0.0f;
    [unroll] for (int i = -4; i <= 4; ++i)
        sum += OcclusionTexture.SampleLevel(PointClamp, input.UV + step * i, 0.0f).r * (5.0f - abs(float(i)));
    const float open = sum / 25.0f;
    return float4(open, open, open, 1.0f);
}
