#pragma once
// The player character's tuning values ("PSET_" json files; the player controller loads
// "PSET_PlayerSettings"). Values are stored as the file gives them, in the units the controller
// and the movement component read them in (cm, cm/s, cm/s per s, s, rad/s, degrees).

#include "assets/Asset.h"

#include <array>
#include <memory>
#include <string_view>

struct PlayerSettings
{
    // General
    float myMaxJumpHeight = 0.0f;
    float myMaxPlungeJumpHeight = 0.0f;
    float mySlideTurnCoEfficient = 0.0f;
    float myAirKickTurnCoEfficient = 0.0f;
    float myRotationSpeed = 0.0f;
    float myStepHeight = 0.0f;
    // General/LedgeGrab
    float myLedgeMaxAllowedDownwardsVelocity = 0.0f;
    float myLedgeGrabDistance = 0.0f;
    float myLedgeHeight = 0.0f;
    float myLedgeMinHeight = 0.0f;
    float myLedgeAllowedSlopeAngle = 0.0f;
    float myLedgeGrabPointHeightOffset = 0.0f;
    float myLedgeJumpForce = 0.0f;
    float myLedgeMaxJumpHeight = 0.0f;
    float myLedgeMinAirHeight = 0.0f;
    // General (fear)
    float myFearMultiplier = 0.0f;
    float myMinFearDistance = 0.0f;
    float myMaxFearDistance = 0.0f;
    // Timing
    float mySlideDuration = 0.0f;
    float mySlideJumpDuration = 0.0f;
    float myAirKickDuration = 0.0f;
    float myJumpInputDelay = 0.0f;
    float mySlideJumpInputDelay = 0.0f;
    float myPlungeLandingDuration = 0.0f;
    float myPlungeJumpInputDelay = 0.0f;
    float myKickAgainDelay = 0.0f;
    float myPostWallKickDuration = 0.0f;
    float myBubbleEnterDuration = 0.0f;
    float myDeadDuration = 0.0f;
    float myAirborneDelay = 0.0f;
    // MaxVelocity
    float myWalkMaxVelocity = 0.0f;
    float mySlideMaxVelocity = 0.0f;
    float myAirborneMaxVelocity = 0.0f;
    // Force
    float myWalkForce = 0.0f;
    float myAirMovementForce = 0.0f;
    float myJumpForce = 0.0f;
    float myPlungeJumpForce = 0.0f;
    float mySlideForce = 0.0f;
    float mySlideJumpForce = 0.0f;
    float myAirKickJumpForce = 0.0f;
    float myAirKickHorizontalForce = 0.0f;
    float myPlungeForce = 0.0f;
    float myWallKickVerticalForce = 0.0f;
    float myWallKickHorizontalForce = 0.0f;
    float myBubbleDashHorizontalForce = 0.0f;
    float myBubbleDashVerticalForce = 0.0f;
    // Friction
    float myBreakFriction = 0.0f;
    float myMaxJumpBreakCoEfficient = 0.0f;

    struct Field
    {
        std::string_view myPath;
        float PlayerSettings::*myMember;
    };
    // Where each value lives in the file, in record order.
    static constexpr std::array<Field, 48> Fields = {{
        {"General/MaxJumpHeight", &PlayerSettings::myMaxJumpHeight},
        {"General/MaxPlungeJumpHeight", &PlayerSettings::myMaxPlungeJumpHeight},
        {"General/SlideTurnCoEfficient", &PlayerSettings::mySlideTurnCoEfficient},
        {"General/AirKickTurnCoEfficient", &PlayerSettings::myAirKickTurnCoEfficient},
        {"General/RotationSpeed", &PlayerSettings::myRotationSpeed},
        {"General/StepHeight", &PlayerSettings::myStepHeight},
        {"General/LedgeGrab/MaxAllowedDownwardsVelocity", &PlayerSettings::myLedgeMaxAllowedDownwardsVelocity},
        {"General/LedgeGrab/GrabDistance", &PlayerSettings::myLedgeGrabDistance},
        {"General/LedgeGrab/LedgeHeight", &PlayerSettings::myLedgeHeight},
        {"General/LedgeGrab/LedgeMinHeight", &PlayerSettings::myLedgeMinHeight},
        {"General/LedgeGrab/AllowedSlopeAngle", &PlayerSettings::myLedgeAllowedSlopeAngle},
        {"General/LedgeGrab/GrabPointHeightOffset", &PlayerSettings::myLedgeGrabPointHeightOffset},
        {"General/LedgeGrab/JumpForce", &PlayerSettings::myLedgeJumpForce},
        {"General/LedgeGrab/MaxJumpHeight", &PlayerSettings::myLedgeMaxJumpHeight},
        {"General/LedgeGrab/MinAirHeight", &PlayerSettings::myLedgeMinAirHeight},
        {"General/FearMultiplier", &PlayerSettings::myFearMultiplier},
        {"General/MinFearDistance", &PlayerSettings::myMinFearDistance},
        {"General/MaxFearDistance", &PlayerSettings::myMaxFearDistance},
        {"Timing/SlideDuration", &PlayerSettings::mySlideDuration},
        {"Timing/SlideJumpDuration", &PlayerSettings::mySlideJumpDuration},
        {"Timing/AirKickDuration", &PlayerSettings::myAirKickDuration},
        {"Timing/JumpInputDelay", &PlayerSettings::myJumpInputDelay},
        {"Timing/SlideJumpInputDelay", &PlayerSettings::mySlideJumpInputDelay},
        {"Timing/PlungeLandingDuration", &PlayerSettings::myPlungeLandingDuration},
        {"Timing/PlungeJumpInputDelay", &PlayerSettings::myPlungeJumpInputDelay},
        {"Timing/KickAgainDelay", &PlayerSettings::myKickAgainDelay},
        {"Timing/PostWallKickDuration", &PlayerSettings::myPostWallKickDuration},
        {"Timing/BubbleEnterDuration", &PlayerSettings::myBubbleEnterDuration},
        {"Timing/DeadDuration", &PlayerSettings::myDeadDuration},
        {"Timing/AirborneDelay", &PlayerSettings::myAirborneDelay},
        {"MaxVelocity/WalkMaxVelocity", &PlayerSettings::myWalkMaxVelocity},
        {"MaxVelocity/SlideMaxVelocity", &PlayerSettings::mySlideMaxVelocity},
        {"MaxVelocity/AirborneMaxVelocity", &PlayerSettings::myAirborneMaxVelocity},
        {"Force/WalkForce", &PlayerSettings::myWalkForce},
        {"Force/AirMovementForce", &PlayerSettings::myAirMovementForce},
        {"Force/JumpForce", &PlayerSettings::myJumpForce},
        {"Force/PlungeJumpForce", &PlayerSettings::myPlungeJumpForce},
        {"Force/SlideForce", &PlayerSettings::mySlideForce},
        {"Force/SlideJumpForce", &PlayerSettings::mySlideJumpForce},
        {"Force/AirKickJumpForce", &PlayerSettings::myAirKickJumpForce},
        {"Force/AirKickHorizontalForce", &PlayerSettings::myAirKickHorizontalForce},
        {"Force/PlungeForce", &PlayerSettings::myPlungeForce},
        {"Force/WallKickVerticalForce", &PlayerSettings::myWallKickVerticalForce},
        {"Force/WallKickHorizontalForce", &PlayerSettings::myWallKickHorizontalForce},
        {"Force/BubbleDashHorizontalForce", &PlayerSettings::myBubbleDashHorizontalForce},
        {"Force/BubbleDashVerticalForce", &PlayerSettings::myBubbleDashVerticalForce},
        {"Friction/BreakFriction", &PlayerSettings::myBreakFriction},
        {"Friction/MaxJumpBreakCoEfficient", &PlayerSettings::myMaxJumpBreakCoEfficient},
    }};
};
static_assert(sizeof(PlayerSettings) == 48 * sizeof(float));

class PlayerSettingsAsset final : public Asset
{
public:
    // The file name begins with "PSET_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Every value is optional and reads as 0 when missing; only an unreadable file fails.
    bool Load(const std::filesystem::path& aPath) override;

    // Null until a load succeeds.
    const PlayerSettings* GetSettings() const { return myResource.get(); }

    std::unique_ptr<PlayerSettings> myResource;
};
