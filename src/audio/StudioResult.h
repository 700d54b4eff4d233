#pragma once
// What a studio-layer call returns. Only Ok means success; callers above the layer turn the rest
// into their own bool results.

namespace Studio
{
enum class Result
{
    Ok,
    ErrInvalidParam,
    ErrInvalidHandle,
    ErrNotInitialized,
    ErrNotFound,
    ErrFileNotFound,
    ErrFormat,
    ErrOutputInit,
    ErrMemory,
};

enum class StopMode
{
    AllowFadeOut,
    Immediate,
};

enum class PlaybackState
{
    Playing,
    Stopping,
    Stopped,
};
} // namespace Studio
