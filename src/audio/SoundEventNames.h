#pragma once
// The sound bank's names the game's code plays and sets: every event it starts by its path (a
// sound component's "PlaySound("Jump")" under its prefix "event:/Player/" is "event:/Player/Jump"),
// the buses it mixes and the global parameters it sets. The content build checks every row
// against the bank's source; a source test checks that the code names no event outside them.

#include <string_view>

namespace SoundEventNames
{
inline constexpr std::string_view Events[] = {
    "event:/Music/MainMenu",
    "event:/Music/LevelThree",
    "event:/Ambience/Ambience",
    "event:/UI/Pause",
    "event:/UI/Unpause",
    "event:/UI/Toggle",
    "event:/UI/Intro",
    "event:/UI/Outro",
    "event:/UI/Checkpoint",
    "event:/UI/PickupSlide",
    "event:/UI/PickupAirkick",
    "event:/UI/PickupPlunge",
    "event:/Gameplay/ProjectileImpact",
    "event:/Gameplay/Projectile",
    "event:/Gameplay/ClockTick",
    "event:/Gameplay/ActivateLever",
    "event:/Gameplay/PlatformActivated",
    "event:/Gameplay/PlatformLoop",
    "event:/Gameplay/PlatformImpact",
    "event:/Gameplay/BubbleAmbience",
    "event:/Gameplay/BubbleJump",
    "event:/Gameplay/BubbleEnter",
    "event:/Gameplay/BubbleRespawn",
    "event:/Gameplay/BubbleInside",
    "event:/Gameplay/Pickup",
    "event:/Gameplay/Cogwheel",
    "event:/Gameplay/Safety",
    "event:/Gameplay/Casino",
    "event:/Environment/SwingingAxe",
    "event:/Environment/HazardFloor",
    "event:/Player/Footstep",
    "event:/Player/Jump",
    "event:/Player/Slide",
    "event:/Player/SlideJump",
    "event:/Player/Land",
    "event:/Player/Airborne",
    "event:/Player/AirKick",
    "event:/Player/WallKick",
    "event:/Player/GroundPoundLand",
    "event:/Player/GroundPoundJump",
    "event:/Player/LedgeGrab",
    "event:/Player/LedgeJump",
    "event:/Player/Death",
    "event:/Player/DeathSpark",
    "event:/Player/Respawn",
    "event:/Player/Launch",
    "event:/Player/Huh",
    "event:/Player/Gasp",
    "event:/Player/HitLever",
    "event:/PatrollingEnemy/Idle",
    "event:/PatrollingEnemy/Walk",
    "event:/PatrollingEnemy/Patrolling",
    "event:/PatrollingEnemy/PatrollingLines",
    "event:/PatrollingEnemy/Engine",
    "event:/PatrollingEnemy/Chase",
    "event:/PatrollingEnemy/StopChase",
    "event:/PatrollingEnemy/Stop",
    "event:/PatrollingEnemy/PlayerDetected",
    "event:/PatrollingEnemy/AttackWindup",
    "event:/PatrollingEnemy/Attack",
    "event:/PatrollingEnemy/Reload",
    "event:/PatrollingEnemy/PlayerKilled",
    "event:/PatrollingEnemy/ChasingLines",
};

// The spoken lines with an event of their own, "event:/Custom/<line>": each is a line of
// Audio/Lines.json too.
inline constexpr std::string_view CustomLines[] = {
    "FirstDeath",   "FirstLever", "SecondLever", "Level1Intro",    "Level2Intro", "Level3Intro",   "FirstAirJump",
    "FirstCrystal", "FirstSlide", "Guards",      "ThrobbingClock", "Level1Lever", "SecondCrystal",
};

inline constexpr std::string_view Buses[] = {"bus:/Music", "bus:/SFX", "bus:/UI"};
inline constexpr std::string_view Parameters[] = {"MusicFade", "Scene", "Ambience", "Panel"};
} // namespace SoundEventNames
