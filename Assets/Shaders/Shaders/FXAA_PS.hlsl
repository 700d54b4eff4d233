// FXAA of t0 into the picture (see FXAA.hlsli).
#include "../HLSLI/FXAA.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    return FXAA(input.UV);
}
