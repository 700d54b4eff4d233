// The luminance pass when fog follows: the bright pass of t0 and, in the same draw, the copy of
// t0 that the fog reads, sampled as "Resample_PS" samples it (see Luminance.hlsli).
#include "../HLSLI/Luminance.hlsli"

struct LuminanceOutput
{
    float4 Luminance : SV_Target0;
    float4 Copy : SV_Target1;
};

LuminanceOutput main(FullScreenToPixel input)
{
    LuminanceOutput output;
    output.Luminance = BrightPass(input.UV);
    output.Copy = HDRTexture.Sample(LinearClamp, input.UV);
    return output;
}
