#pragma once
// What "FullTexture_VS" hands every full-screen pixel shader: uv (0, 0) at the target's top-left.

struct FullScreenToPixel
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float2 UV : TEXCOORD0;
};
