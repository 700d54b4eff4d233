#pragma once
// Where a sound or listener is, in the engine's left-handed centimetres.

#include "foundation/Vector.h"

namespace Studio
{
struct Attributes3D
{
    CommonUtilities::Vector3<float> myPosition{};
    CommonUtilities::Vector3<float> myVelocity{};
    CommonUtilities::Vector3<float> myForward{0.0f, 0.0f, 1.0f};
    CommonUtilities::Vector3<float> myUp{0.0f, 1.0f, 0.0f};
};
} // namespace Studio
