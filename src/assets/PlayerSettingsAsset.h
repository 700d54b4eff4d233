#pragma once
// The player character's tuning values ("PSET_" json files; the player controller loads
// "PSET_PlayerSettings"). Values are stored as the file gives them, in the units the controller
// and the movement component read them in, given on each field. A "force" is a velocity change:
// cm/s when applied at once, cm/s per s when applied over time.

#include "assets/Asset.h"

#include <array>
#include <memory>
#include <string_view>

struct PlayerSettings
{
    // General
    float myMaxJumpHeight = 0.0f;          // cm
    float myMaxPlungeJumpHeight = 0.0f;    // cm
    float mySlideTurnCoEfficient = 0.0f;   // factor of the rotation speed while sliding
    float myAirKickTurnCoEfficient = 0.0f; // factor of the rotation speed in an air kick
    float myRotationSpeed = 0.0f;          // rad/s
    float myStepHeight = 0.0f;             // cm
    // General/LedgeGrab
    float myLedgeMaxAllowedDownwardsVelocity = 0.0f; // cm/s (read, not used)
    float myLedgeGrabDistance = 0.0f;                // cm
    float myLedgeHeight = 0.0f;                      // cm
    float myLedgeMinHeight = 0.0f;                   // cm
    float myLedgeAllowedSlopeAngle = 0.0f;           // degrees
    float myLedgeGrabPointHeightOffset = 0.0f;       // cm
    float myLedgeJumpForce = 0.0f;                   // cm/s, upward velocity
    float myLedgeMaxJumpHeight = 0.0f;               // cm
    float myLedgeMinAirHeight = 0.0f;                // cm
    // General (fear)
    float myFearMultiplier = 0.0f;  // factor of the ground speed at full fear
    float myMinFearDistance = 0.0f; // cm
    float myMaxFearDistance = 0.0f; // cm
    // Timing
    float mySlideDuration = 0.0f;         // s
    float mySlideJumpDuration = 0.0f;     // s
    float myAirKickDuration = 0.0f;       // s (read, not used)
    float myJumpInputDelay = 0.0f;        // s
    float mySlideJumpInputDelay = 0.0f;   // s
    float myPlungeLandingDuration = 0.0f; // s (read, not used)
    float myPlungeJumpInputDelay = 0.0f;  // s
    float myKickAgainDelay = 0.0f;        // s
    float myPostWallKickDuration = 0.0f;  // s
    float myBubbleEnterDuration = 0.0f;   // s
    float myDeadDuration = 0.0f;          // s (read, not used)
    float myAirborneDelay = 0.0f;         // s
    // MaxVelocity
    float myWalkMaxVelocity = 0.0f;     // cm/s
    float mySlideMaxVelocity = 0.0f;    // cm/s
    float myAirborneMaxVelocity = 0.0f; // cm/s
    // Force
    float myWalkForce = 0.0f;                 // cm/s per s
    float myAirMovementForce = 0.0f;          // cm/s per s
    float myJumpForce = 0.0f;                 // cm/s, upward velocity
    float myPlungeJumpForce = 0.0f;           // cm/s, upward velocity
    float mySlideForce = 0.0f;                // cm/s per s
    float mySlideJumpForce = 0.0f;            // cm/s, upward velocity
    float myAirKickJumpForce = 0.0f;          // cm/s, upward velocity
    float myAirKickHorizontalForce = 0.0f;    // cm/s
    float myPlungeForce = 0.0f;               // cm/s, downward velocity
    float myWallKickVerticalForce = 0.0f;     // cm/s
    float myWallKickHorizontalForce = 0.0f;   // cm/s
    float myBubbleDashHorizontalForce = 0.0f; // cm/s
    float myBubbleDashVerticalForce = 0.0f;   // cm/s
    // Friction
    float myBreakFriction = 0.0f;           // 1/s: velocity x e^(dt x value) without input, negative to brake
    float myMaxJumpBreakCoEfficient = 0.0f; // cm/s per s above the jump cap, negative to brake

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
