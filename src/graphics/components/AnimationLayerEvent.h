#pragma once
// One timed event of the clip a layer plays, as the player fires it. The events asset's entries
// (`AnimationEvent`, with the name as text) become these when they are handed to a mesh.

#include <cstdint>
#include <string>

struct AnimationLayerEvent
{
    std::uint32_t myId = 0; // CRC-32 of the event's name, what listeners subscribe to
    float myTime = 0.0f;    // seconds from the clip start
    std::string myValue;    // payload handed to listeners
};
