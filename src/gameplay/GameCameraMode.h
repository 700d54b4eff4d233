#pragma once
// What the game camera is doing; 0 until a mode is set.

#include <cstdint>

enum class GameCameraMode : std::int32_t
{
    None = 0,
    Follow = 1,   // fixed offset from the target, smoothed
    Focus = 2,    // turns to look where the target looks, then Orbit
    Return = 3,   // blends from the end of a sequence back to the orbit, then Orbit
    Orbit = 4,    // the normal game camera
    Free = 5,     // debug fly camera
    Sequence = 6, // the sequencer moves the camera
};
