#pragma once
// What the renderer reads of the video it shows: the playback state, the picture's size and its
// texture. The video library's player implements it, so the renderer needs nothing above its
// own layer.

#include <cstdint>

class Texture;

class VideoFrameSource
{
public:
    virtual ~VideoFrameSource() = default;

    // 0 stopped or restarted, 1 playing, 2 ended.
    virtual std::int32_t GetFrameState() const = 0;
    // The picture in pixels; the texture may be larger, holding it at its top-left.
    virtual int GetFrameWidth() const = 0;
    virtual int GetFrameHeight() const = 0;
    // Null before a picture exists.
    virtual const Texture* GetFrameTexture() const = 0;
};
