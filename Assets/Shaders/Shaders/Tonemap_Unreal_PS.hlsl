// Tone mapping by the Unreal filmic fit, whose curve has the gamma built in (see Tonemapping.hlsli).
#include "../HLSLI/Tonemapping.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    const float4 color = ToneSource.Sample(PointClamp, input.UV);
    return float4(TonemapUnreal(color.rgb), color.a);
}
