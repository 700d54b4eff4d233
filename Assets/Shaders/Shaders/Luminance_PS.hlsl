// The luminance pass: the bloom's bright pass of t0 (see Luminance.hlsli).
#include "../HLSLI/Luminance.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return BrightPass(input.UV);
}
