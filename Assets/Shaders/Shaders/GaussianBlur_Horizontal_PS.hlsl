// The bloom's horizontal blur of t0 (see GaussianBlur.hlsli).
#include "../HLSLI/GaussianBlur.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return GaussianBlur(input.UV, float2(1.0f, 0.0f));
}
