#pragma once
// Bounding spheres of drawn items and their test against the camera frustum. Inline: the
// culling walks call them for every mesh of a level each frame.

#include "foundation/Matrix4x4.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/Model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The model's sphere placed by a world matrix. The radius grows by the largest length of the
// first three rows (all four components), so a scale on one axis alone still covers the mesh.
inline BoundingSphere GetWorldBoundingSphere(const BoundingSphere& aModelSphere,
                                             const CommonUtilities::Matrix4x4<float>& aWorld)
{
    const CommonUtilities::Vector4<float> center =
        CommonUtilities::Vector4<float>(aModelSphere.myCenter.x, aModelSphere.myCenter.y, aModelSphere.myCenter.z,
                                        1.0f) *
        aWorld;
    float largestScale = 0.0f;
    for (std::size_t row = 0; row < 3; ++row)
    {
        const CommonUtilities::Vector4<float> axis = aWorld.GetRow(row);
        largestScale =
            std::max(largestScale, std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z + axis.w * axis.w));
    }
    BoundingSphere sphere;
    sphere.myCenter = {center.x, center.y, center.z};
    sphere.myRadius = aModelSphere.myRadius * largestScale;
    return sphere;
}

// False as soon as the sphere lies wholly outside one plane; a sphere touching a plane from
// outside (signed distance exactly −radius) counts as visible.
inline bool IsSphereInFrustum(const FrustumPlanes& somePlanes, const CommonUtilities::Vector3<float>& aCenter,
                              float aRadius)
{
    for (const CommonUtilities::Vector4<float>& plane : somePlanes)
    {
        if (plane.x * aCenter.x + plane.y * aCenter.y + plane.z * aCenter.z - plane.w + aRadius < 0.0f)
            return false;
    }
    return true;
}
