#pragma once
// The game camera's tuning values ("CSET_" json files; the camera controller loads
// "CSET_CameraSettings"). Distances in cm, times in s, angles in degrees.

#include "assets/Asset.h"

#include <array>
#include <memory>
#include <string_view>

struct CameraSettings
{
    float myOffsetHeight = 0.0f;       // cm, pivot height above the target
    float myPlayerDistance = 0.0f;     // cm
    float myRotationSpeed = 0.0f;      // factor of the look input's turn
    float myMouseCoEfficient = 0.0f;   // factor of the look input from a mouse
    float myGamePadCoEfficient = 0.0f; // factor of the look input from a gamepad, per s (multiplied by the frame time)
    float myUpperMinAngle = 0.0f;      // degrees (the camera turns them into radians)
    float myLowerMinAngle = 0.0f;      // degrees (the camera turns them into radians)
    float myTransitionDuration = 0.0f; // s
    float myTransitionRotationDuration = 0.0f; // s
    float myVerticalPanSpeed = 0.0f;           // cm/s
    float myVerticalPanCoEfficient = 0.0f;     // divisor of the height error (cm) in the speed-up of height changes
    float myHorizontalPanSpeed = 0.0f;         // cm/s
    float myHorizontalReturnSpeed = 0.0f;      // cm/s
    float myMaxHorizontalOffset = 0.0f;        // cm

    struct Field
    {
        std::string_view myPath;
        float CameraSettings::*myMember;
    };
    // Where each value lives in the file, in record order.
    static constexpr std::array<Field, 14> Fields = {{
        {"General/OffsetHeight", &CameraSettings::myOffsetHeight},
        {"General/PlayerDistance", &CameraSettings::myPlayerDistance},
        {"General/RotationSpeed", &CameraSettings::myRotationSpeed},
        {"General/MouseCoEfficient", &CameraSettings::myMouseCoEfficient},
        {"General/GamePadCoEfficient", &CameraSettings::myGamePadCoEfficient},
        {"General/UpperMinAngle", &CameraSettings::myUpperMinAngle},
        {"General/LowerMinAngle", &CameraSettings::myLowerMinAngle},
        {"General/TransitionDuration", &CameraSettings::myTransitionDuration},
        {"General/TransitionRotationDuration", &CameraSettings::myTransitionRotationDuration},
        {"General/VerticalPanSpeed", &CameraSettings::myVerticalPanSpeed},
        {"General/VerticalPanCoEfficient", &CameraSettings::myVerticalPanCoEfficient},
        {"General/HorizontalPanSpeed", &CameraSettings::myHorizontalPanSpeed},
        {"General/HorizontalReturnSpeed", &CameraSettings::myHorizontalReturnSpeed},
        {"General/MaxHorizontalOffset", &CameraSettings::myMaxHorizontalOffset},
    }};
};
static_assert(sizeof(CameraSettings) == 14 * sizeof(float));

class CameraSettingsAsset final : public Asset
{
public:
    // The file name begins with "CSET_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Every value is optional and reads as 0 when missing; only an unreadable file fails.
    bool Load(const std::filesystem::path& aPath) override;

    // Null until a load succeeds.
    const CameraSettings* GetSettings() const { return myResource.get(); }

    std::unique_ptr<CameraSettings> myResource;
};
