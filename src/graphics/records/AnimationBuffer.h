#pragma once
// The joint matrices of one skinned mesh, uploaded unchanged as the "Animation Buffer"
// (constant-buffer slot 2). Shared by the animated mesh component and its draw records.

#include "foundation/Matrix4x4.h"
#include "graphics/Skeleton.h"

#include <array>

struct AnimationBuffer
{
    // Inverse bind × global per joint; joints past the skeleton stay identity.
    std::array<CommonUtilities::Matrix4x4<float>, MaxSkeletonJoints> myJointTransforms;
};

static_assert(sizeof(AnimationBuffer) == 8192, "The animation buffer is 128 joint matrices, 8192 bytes.");
