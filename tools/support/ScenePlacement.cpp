/*
 * Builds world matrices in the row layout used throughout the scene code: rows 0 to 2 hold the
 * axes, or the per-axis scale, and row 3 holds the position. Place gives an axis-aligned, scaled
 * transform, and PlaceFacing gives an unscaled one turned by yaw and pitch.
 */
#include "ScenePlacement.h"

#include <cmath>
#include <cstddef>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace SampleScene
{
Matrix4x4<float> Place(const Vector3<float>& aPosition, const Vector3<float>& aScale)
{
    Matrix4x4<float> world = Matrix4x4<float>::CreateScale(aScale);
    // The position goes in row 3 with w = 1 and leaves the scale diagonal in place.
    world.SetRow(3, Vector4<float>(aPosition, 1.0f));
    return world;
}

Matrix4x4<float> Place(const Vector3<float>& aPosition, float aScale)
{
    return Place(aPosition, {aScale, aScale, aScale});
}

Matrix4x4<float> PlaceFacing(const Vector3<float>& aPosition, float aYawDegrees, float aPitchDegrees)
{
    Matrix4x4<float> matrix;
    // With both angles zero the rotation part stays as default-constructed and only the position
    // is written.
    if (aYawDegrees != 0.0f || aPitchDegrees != 0.0f)
    {
        constexpr float toRadians = 3.14159265f / 180.0f;
        const float yaw = aYawDegrees * toRadians;
        const float pitch = aPitchDegrees * toRadians;
        // Yaw turns about y starting from +z, and a positive pitch tips forward downward: at yaw
        // 90 and pitch 0, forward is (1, 0, 0) and right is (0, 0, -1).
        const Vector3<float> forward{std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                                     std::cos(yaw) * std::cos(pitch)};
        const Vector3<float> right{std::cos(yaw), 0.0f, -std::sin(yaw)};
        // forward × right yields the up axis, so the three rows stay at right angles to each
        // other.
        const Vector3<float> up = forward.Cross(right);
        const Vector3<float> rows[3] = {right, up, forward};
        for (std::size_t row = 0; row < 3; ++row)
        {
            matrix(row, 0) = rows[row].x;
            matrix(row, 1) = rows[row].y;
            matrix(row, 2) = rows[row].z;
        }
    }
    matrix(3, 0) = aPosition.x;
    matrix(3, 1) = aPosition.y;
    matrix(3, 2) = aPosition.z;
    return matrix;
}
} // namespace SampleScene
