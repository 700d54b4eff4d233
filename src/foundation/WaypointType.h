#pragma once
// What a waypoint marks; level data names it in a waypoint's "Type_" tag.
// The tables have internal linkage: each including file builds its own copy before main and only
// reads it afterwards, so any thread may use them without locking.

#include <cstdint>
#include <string>
#include <unordered_map>

// INVALID marks a waypoint whose type was not recognised.
enum class WaypointType : std::int32_t
{
    INVALID = 0,
    Platform = 1,
    Player = 2,
    Watcher = 3,
    Camera = 4,
};

namespace
{
const std::unordered_map<WaypointType, std::string> globalWaypointTypeNames = {
    {WaypointType::INVALID, "INVALID"}, {WaypointType::Platform, "Platform"}, {WaypointType::Player, "Player"},
    {WaypointType::Watcher, "Watcher"}, {WaypointType::Camera, "Camera"},
};
} // namespace
