#include "graphics/FrustumPlanes.h"

#include <cmath>

using CommonUtilities::Vector4;

FrustumPlanes GetFrustumPlanes(const CommonUtilities::Matrix4x4<float>& aViewProjection)
{
    const auto& m = aViewProjection;
    // Column c of the matrix, as the plane (a, b, c) part plus row 3 for d.
    auto column = [&m](int aColumn) {
        return Vector4<float>(m(0, aColumn), m(1, aColumn), m(2, aColumn), m(3, aColumn));
    };
    const Vector4<float> x = column(0);
    const Vector4<float> y = column(1);
    const Vector4<float> z = column(2);
    const Vector4<float> w = column(3);

    FrustumPlanes planes = {w + x, w - x, w + y, w - y, z, w - z};
    for (Vector4<float>& plane : planes)
    {
        // d is stored negated: inside is a·x + b·y + c·z − d ≥ 0.
        plane.w = -plane.w;
        const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        if (length > 0.0f)
            plane /= length;
    }
    return planes;
}

bool IsInsideFrustum(const FrustumPlanes& somePlanes, const CommonUtilities::Vector3<float>& aPoint)
{
    for (const Vector4<float>& plane : somePlanes)
    {
        if (plane.x * aPoint.x + plane.y * aPoint.y + plane.z * aPoint.z - plane.w < 0.0f)
            return false;
    }
    return true;
}
