#pragma once
// The debug render passes: one GBuffer channel shown full-screen, added onto the back buffer.
#define GBUFFER_TEXTURES
#include "FullScreen.hlsli"
#include "GBuffer.hlsli"

int3 PixelOf(FullScreenToPixel anInput)
{
    return int3(int2(anInput.Position.xy), 0);
}

float4 Gray(float aValue)
{
    return float4(aValue, aValue, aValue, 1.0f);
}
