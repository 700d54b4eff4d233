#pragma once
// A skeletal animation as sampled poses: one map of joint name to local transform per frame.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

#include <string>
#include <unordered_map>
#include <vector>

// A joint's pose relative to its parent, in the skeleton's units (centimetres).
struct JointTransform
{
    CommonUtilities::Vector3<float> myTranslation{0.0f, 0.0f, 0.0f};
    CommonUtilities::Vector3<float> myScale{1.0f, 1.0f, 1.0f};
    Quaternion myRotation;
};

struct AnimationClip
{
    using Frame = std::unordered_map<std::string, JointTransform>;

    // Frame j stands at j / myFramesPerSecond seconds.
    std::vector<Frame> myFrames;
    float myDuration = 0.0f;        // seconds
    float myFramesPerSecond = 0.0f; // frames per second
};
