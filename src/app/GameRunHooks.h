#pragma once
// What a driver of the game loop (the command line's run options, a play-through) does around each
// frame. Frames count from 1.

#include <cstdint>

class GameRunHooks
{
public:
    virtual ~GameRunHooks() = default;

    // Before the frame takes its SDL events: events pushed here are handled in this frame.
    virtual void BeforeFrame(std::uint64_t /*aFrame*/) {}
    // Whether the frame is drawn; a frame that is not ends with Engine::EndFrameWithoutRender.
    virtual bool ShouldRender(std::uint64_t /*aFrame*/) { return true; }
    // After the frame has been drawn (or not) and presented.
    virtual void AfterFrame(std::uint64_t /*aFrame*/) {}
    // Once, after the last frame, before shutdown.
    virtual void AfterRun(std::uint64_t /*aFrameCount*/) {}
};
