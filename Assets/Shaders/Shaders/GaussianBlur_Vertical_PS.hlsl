// The bloom's vertical blur of t0, added onto the unblurred copy (see GaussianBlur.hlsli).
#include "../HLSLI/GaussianBlur.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return GaussianBlur(input.UV, float2(0.0f, 1.0f));
}
