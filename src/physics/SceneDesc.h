#pragma once

#include "foundation/Vector.h"

#include <string>

namespace physics
{
struct SceneDesc
{
    std::string name;
    float StepRate = 1.0f / 30.0f;                           // seconds per fixed step
    CommonUtilities::Vector3f gravity{0.0f, -1964.0f, 0.0f}; // cm/s²
};
} // namespace physics
