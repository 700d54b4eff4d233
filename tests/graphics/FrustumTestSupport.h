#pragma once
// The frustum of a camera at the origin looking along +z, 90° both ways, for tests that cull.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/FrustumPlanes.h"

namespace GraphicsTest
{
inline FrustumPlanes CameraFrustum(float aNear, float aFar)
{
    using CommonUtilities::Vector4;
    const CommonUtilities::Matrix4x4<float> projection(Vector4<float>(1, 0, 0, 0), Vector4<float>(0, 1, 0, 0),
                                                       Vector4<float>(0, 0, aFar / (aFar - aNear), 1),
                                                       Vector4<float>(0, 0, -aNear * aFar / (aFar - aNear), 0));
    return GetFrustumPlanes(projection);
}
} // namespace GraphicsTest
