// Tone mapping by the Lottes curve, then gamma (see Tonemapping.hlsli).
#include "../HLSLI/Tonemapping.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    const float4 color = ToneSource.Sample(PointClamp, input.UV);
    return float4(LinearToGamma(TonemapLottes(color.rgb)), color.a);
}
