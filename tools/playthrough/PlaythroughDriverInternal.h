#pragma once
// What the driver's files share: the play-through's tuning and the helpers more than one of them uses.

#include "PlaythroughDriver.h"

#include <cmath>
#include <cstdint>

namespace Playthrough
{
namespace
{
using Vector3f = CommonUtilities::Vector3f;
using State = EntityStateType;
using Kind = RouteStep::Kind;

constexpr float ArriveDistance = 60.0f;    // cm: a Go step is done this near its point (level)
constexpr float TakeOffLead = 25.0f;       // cm before "From" a jump leaves the ground
constexpr float PlatformNear = 30.0f;      // cm: a moving platform this near its point is there
constexpr float LandDistance = 150.0f;     // cm round "To" a landing counts
constexpr float LandHeight = 40.0f;        // cm above or below "To" a landing counts
constexpr float SteadyLanding = 0.15f;     // s on the ground before a landing counts
constexpr float FullRise = 0.55f;          // s the jump button is held after a take-off
constexpr float AirStopDistance = 40.0f;   // cm round "To" the stick lets go in the air
constexpr float KickSpacing = 0.3f;        // s between two kicks of one jump
constexpr float RespawnSettle = 0.7f;      // s after the respawn before the route resumes
constexpr float PickupScreenWait = 0.8f;   // s on the pickup screen before it is dismissed
constexpr float ScreenFadeIn = 0.55f;      // s on the pickup screen before its words are read: its fade-in
constexpr float InteractWait = 1.0f;       // s an interaction without a lever pull takes
constexpr float RouteEndLimit = 10.0f;     // s of control after the route to reach the exit
constexpr float LevelHardLimit = 600.0f;   // s of game time in one level
constexpr float OutsideLimit = 180.0f;     // s of game time between two levels (menus, loading)
constexpr float MenuPressEvery = 1.0f;     // s between two menu confirmations
constexpr float SplashWait = 4.0f;         // s the main menu is left alone before New Game
constexpr std::uint64_t RenderEvery = 600; // frames
constexpr int ShotRun = 3;                 // frames drawn for a picture
constexpr float SubtitleFadeIn = 0.55f;    // s a subtitle is up before its picture: its fade-in and a little
constexpr float StuckLimit = 40.0f;        // s in one state the player cannot leave by input
constexpr int MaxDeathsAtOneMark = 5;      // deaths resuming at one checkpoint before the run fails

inline const char* StateName(State aState)
{
    const auto found = globalEntityStateTypeNames.find(aState);
    return found != globalEntityStateTypeNames.end() ? found->second.c_str() : "?";
}

inline float Flat(const Vector3f& aFrom, const Vector3f& aTo)
{
    return std::hypot(aTo.x - aFrom.x, aTo.z - aFrom.z);
}
} // namespace
} // namespace Playthrough
