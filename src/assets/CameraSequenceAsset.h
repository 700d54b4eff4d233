#pragma once
// A scripted camera move ("CSQ_" json files): key frames of time, position, rotation and easing,
// with the objects it is relative to or looks at and the sequence that follows it. Exporters
// write one of two layouts, chosen by the file's "Source": full transforms ("KeyFrames") or
// separate positions and rotations ("Frames").

#include "assets/Asset.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct JsonKeys;

struct CameraKeyFrame
{
    float myTime = 0.0f;
    CommonUtilities::Vector3<float> myPosition;
    Quaternion myRotation;
    // EasingType of the segment that starts at this key frame.
    std::uint8_t myEasing = 0;
};

struct CameraSequence
{
    std::string myName;
    // 1: key frames are relative to the reference object; 0: world space.
    std::int32_t mySequenceType = 0;
    // FocusType: 0 Free, 1 LookAt.
    std::int32_t myFocusType = 0;
    std::int32_t myFrameRate = 30;
    std::vector<CameraKeyFrame> myKeyFrames;
    std::string myNextSequence;    // empty: none
    std::string myReferenceObject; // tag; empty: none
    std::string myLookAtObject;    // tag; empty: none
};

class CameraSequenceAsset final : public Asset
{
public:
    // The file name begins with "CSQ_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // On failure the asset keeps the sequence it had; bad key frames are skipped, not fatal.
    bool Load(const std::filesystem::path& aPath) override;
    // The member names Load looks up, for the build's check of a file.
    static const JsonKeys& DeclaredKeys();

    // Null until a load succeeds.
    const CameraSequence* GetSequence() const { return myResource.get(); }

    std::unique_ptr<CameraSequence> myResource;
};
