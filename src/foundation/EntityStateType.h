#pragma once
// The state of the player or of an enemy, shared by gameplay, the animator and script nodes.
// The tables have internal linkage: each including file builds its own copy before main and only
// reads it afterwards, so any thread may use them without locking.

#include <cstdint>
#include <string>
#include <unordered_map>

// COUNT is the number of real states before it.
enum class EntityStateType : std::int32_t
{
    EMPTY = 0,
    Idle = 1,
    Walking = 2,
    Airborne = 3,
    LedgeGrab = 4,
    BubbleEnter = 5,
    BubbleStasis = 6,
    Running = 7,
    Plunge = 8,
    Inactive = 9,
    TurnLeft = 10,
    TurnRight = 11,
    Landing = 12,
    Jump = 13,
    Sliding = 14,
    SlideJump = 15,
    PlungeChannel = 16,
    PlungeFinish = 17,
    PlungeJump = 18,
    AirKick = 19,
    KickedWall = 20,
    LedgeGrabBegin = 21,
    LedgeClimb = 22,
    AbilityPickUp = 23,
    BubbleJump = 24,
    Dead = 25,
    HitLever = 26,
    Emote = 27,
    PlayerSpotted = 28,
    ShootingWindup = 29,
    Shooting = 30,
    AbilitySequenceSlide = 31,
    AbilitySequenceAirKick = 32,
    AbilitySequencePlunge = 33,
    FinalSequence = 34,
    COUNT = 35,
};

namespace
{
const std::unordered_map<EntityStateType, std::string> globalEntityStateTypeNames = {
    {EntityStateType::EMPTY, "EMPTY"},
    {EntityStateType::Idle, "Idle"},
    {EntityStateType::Walking, "Walking"},
    {EntityStateType::Airborne, "Airborne"},
    {EntityStateType::LedgeGrab, "LedgeGrab"},
    {EntityStateType::BubbleEnter, "BubbleEnter"},
    {EntityStateType::BubbleStasis, "BubbleStasis"},
    {EntityStateType::Running, "Running"},
    {EntityStateType::Plunge, "Plunge"},
    {EntityStateType::Inactive, "Inactive"},
    {EntityStateType::TurnLeft, "TurnLeft"},
    {EntityStateType::TurnRight, "TurnRight"},
    {EntityStateType::Landing, "Landing"},
    {EntityStateType::Jump, "Jump"},
    {EntityStateType::Sliding, "Sliding"},
    {EntityStateType::SlideJump, "SlideJump"},
    {EntityStateType::PlungeChannel, "PlungeChannel"},
    {EntityStateType::PlungeFinish, "PlungeFinish"},
    {EntityStateType::PlungeJump, "PlungeJump"},
    {EntityStateType::AirKick, "AirKick"},
    {EntityStateType::KickedWall, "KickedWall"},
    {EntityStateType::LedgeGrabBegin, "LedgeGrabBegin"},
    {EntityStateType::LedgeClimb, "LedgeClimb"},
    {EntityStateType::AbilityPickUp, "AbilityPickUp"},
    {EntityStateType::BubbleJump, "BubbleJump"},
    {EntityStateType::Dead, "Dead"},
    {EntityStateType::HitLever, "HitLever"},
    {EntityStateType::Emote, "Emote"},
    {EntityStateType::PlayerSpotted, "PlayerSpotted"},
    {EntityStateType::ShootingWindup, "ShootingWindup"},
    {EntityStateType::Shooting, "Shooting"},
    {EntityStateType::AbilitySequenceSlide, "AbilitySequenceSlide"},
    {EntityStateType::AbilitySequenceAirKick, "AbilitySequenceAirKick"},
    {EntityStateType::AbilitySequencePlunge, "AbilitySequencePlunge"},
    {EntityStateType::FinalSequence, "FinalSequence"},
    {EntityStateType::COUNT, "COUNT"},
};
} // namespace
