// Debug view "Ambient Occlusion Screen Space": the screen-space ambient occlusion of "SSAOBuffer" (t16).
#include "../HLSLI/DebugView.hlsli"

Texture2D SSAOTexture : register(t16);

float4 main(FullScreenToPixel input) : SV_Target
{
    return Gray(SSAOTexture.Load(PixelOf(input)).r);
}
