#pragma once
// A value handle of one kept sound-event instance: its "event:/..." path and instance id.

#include <cstdint>
#include <string>

struct SoundEventHandle
{
    std::string myEventPath;
    std::int32_t myId = -1;

    bool IsValid() const { return !myEventPath.empty() && myId >= 0; }
};
