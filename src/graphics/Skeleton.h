#pragma once
// The joints of a skinned model in file order, parents before their children.

#include "foundation/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The animation buffer of a skinned mesh holds this many joint matrices; vertex joint indices
// select among them.
inline constexpr std::size_t MaxSkeletonJoints = 128;

struct SkeletonJoint
{
    CommonUtilities::Matrix4x4<float> myBindPoseInverse;
    std::int32_t myParent = -1;            // -1 for a root
    std::vector<std::uint32_t> myChildren; // left empty by the loaders
    std::string myName;
};

struct Skeleton
{
    // Animations name joints; this finds a joint's position in myJoints.
    using JointNameMap = std::unordered_map<std::string, std::uint64_t>;

    std::vector<SkeletonJoint> myJoints;
    JointNameMap myJointNameToIndex;

    bool IsEmpty() const { return myJoints.empty(); }
};
