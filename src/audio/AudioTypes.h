#pragma once
// The values by which scenes, menus and gameplay ask the audio manager for sounds and volumes.

#include <cstdint>

enum class MusicTrack : std::int32_t
{
    MainMenu = 0,
    LevelThree = 3,
};

enum class AmbienceTrack : std::int32_t
{
    Ambience = 0,
};

enum class SoundEffect : std::int32_t
{
    None = 0,
    Pause = 1,
    Unpause = 2,
    Toggle = 3,
    ProjectileImpact = 4,
    Intro = 5,
    Outro = 6,
    Checkpoint = 7,
    ClockTick = 8,
    FirstDeath = 9,
    PickupSlide = 10,
    PickupAirkick = 11,
    PickupPlunge = 12,
    Count = 13,
};

enum class VolumeType : std::int32_t
{
    Master = 0,
    Effects = 1,
    Music = 2,
    Ambience = 3,
};
