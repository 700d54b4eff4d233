#include "scripting/nodes/RotationMatrixToEuler.h"

#include <bit>
#include <cmath>
#include <cstdint>

CommonUtilities::Vector3<float> RotationMatrixToEuler(const Quaternion& aRotation)
{
    const float w = aRotation.w, x = aRotation.x, y = aRotation.y, z = aRotation.z;
    const float r00 = 1.0f - 2.0f * (y * y + z * z);
    const float r02 = 2.0f * (x * z + w * y);
    const float r10 = 2.0f * (x * y + w * z);
    const float r11 = 1.0f - 2.0f * (x * x + z * z);
    const float r12 = 2.0f * (y * z - w * x);
    const float r20 = 2.0f * (x * z - w * y);
    const float r22 = 1.0f - 2.0f * (x * x + y * y);
    // Just under 1: beyond it the x angle is a quarter turn and z folds into y (looking up or down).
    constexpr float Threshold = std::bit_cast<float>(std::uint32_t{0x3F7FFFFE});
    CommonUtilities::Vector3<float> angles;
    // Rounding can push the element just past ±1, where asin has no value.
    angles.x = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, r12)));
    if (std::fabs(r12) < Threshold)
    {
        angles.z = std::atan2(r10, r11);
        angles.y = std::atan2(r02, r22);
    }
    else
    {
        angles.z = 0.0f;
        angles.y = std::atan2(-r20, r00);
    }
    return angles;
}
