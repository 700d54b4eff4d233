#pragma once
// The six planes of a view-projection matrix (row-vector convention), for culling bounding
// spheres: left, right, bottom, top, near, far. Each plane is (a, b, c, d) with (a, b, c) of unit
// length; a point p lies inside when a·px + b·py + c·pz − d ≥ 0.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

#include <array>

using FrustumPlanes = std::array<CommonUtilities::Vector4<float>, 6>;

FrustumPlanes GetFrustumPlanes(const CommonUtilities::Matrix4x4<float>& aViewProjection);

// True when aPoint is on the inner side of every plane (or on one).
bool IsInsideFrustum(const FrustumPlanes& somePlanes, const CommonUtilities::Vector3<float>& aPoint);
