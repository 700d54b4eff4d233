#pragma once
// A pose at one instant of a clip: one local transform per skeleton joint.

#include "assets/AnimationClip.h"

#include <vector>

struct PoseFrame
{
    float myTime = 0.0f;                  // seconds from the clip start
    std::vector<JointTransform> myJoints; // indexed by skeleton joint index
};
