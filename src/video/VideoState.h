#pragma once

#include <cstdint>

// Stopped: rewound or never played, neither advanced nor drawn. Playing: advanced and drawn.
// Ended: the end was reached or the video was skipped; its scene leaves.
enum class VideoState : std::int32_t
{
    Stopped = 0,
    Playing = 1,
    Ended = 2,
};
