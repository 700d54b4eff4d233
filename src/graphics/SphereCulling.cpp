/*
 * Places model-space bounding spheres in the world and tests spheres against frustum planes.
 */
#include "graphics/SphereCulling.h"

#include <algorithm>
#include <cmath>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

BoundingSphere GetWorldBoundingSphere(const BoundingSphere& aModelSphere, const Matrix4x4<float>& aWorld)
{
    // The centre is a row vector times the matrix, with w set to 1 so that the fourth row's
    // translation is added.
    const Vector4<float> center =
        Vector4<float>(aModelSphere.myCenter.x, aModelSphere.myCenter.y, aModelSphere.myCenter.z, 1.0f) * aWorld;
    float largestScale = 0.0f;
    for (std::size_t row = 0; row < 3; ++row)
    {
        const Vector4<float> axis = aWorld.GetRow(row);
        largestScale = std::max(largestScale, std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z + axis.w * axis.w));
    }
    BoundingSphere sphere;
    sphere.myCenter = {center.x, center.y, center.z};
    sphere.myRadius = aModelSphere.myRadius * largestScale;
    return sphere;
}

bool IsSphereInFrustum(const FrustumPlanes& somePlanes, const Vector3<float>& aCenter, float aRadius)
{
    for (const Vector4<float>& plane : somePlanes)
    {
        // The plane's w is subtracted, so the signed distance is dot(normal, centre) − w. With
        // normal (0,0,1), w 10, centre z 5 and radius 4 this gives 5 − 10 + 4 = −1 < 0, so the
        // sphere is culled.
        if (plane.x * aCenter.x + plane.y * aCenter.y + plane.z * aCenter.z - plane.w + aRadius < 0.0f)
            return false;
    }
    return true;
}
