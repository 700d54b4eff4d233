#pragma once
// "Video Player Buffer", slot 7, 16 bytes: picture and back-buffer sizes in pixels.

cbuffer VideoPlayerBuffer : register(b7)
{
    int2 VP_VideoSize;
    uint2 VP_BackBufferSize;
};
