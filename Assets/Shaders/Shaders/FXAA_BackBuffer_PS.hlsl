// FXAA of t0 into the picture and, in the same draw, into the back buffer, which a copy of the
// picture would otherwise fill (see FXAA.hlsli).
#include "../HLSLI/FXAA.hlsli"

struct FXAAOutput
{
    float4 Picture : SV_Target0;
    float4 BackBuffer : SV_Target1;
};

FXAAOutput main(FullScreenToPixel input)
{
    FXAAOutput output;
    output.Picture = FXAA(input.UV);
    output.BackBuffer = output.Picture;
    return output;
}
