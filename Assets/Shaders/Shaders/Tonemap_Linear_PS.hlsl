// Tone mapping by the clamp, then gamma (see Tonemapping.hlsli).
#include "../HLSLI/Tonemapping.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    const float4 color = ToneSource.Sample(PointClamp, input.UV);
    return float4(LinearToGamma(TonemapLinear(color.rgb)), color.a);
}
