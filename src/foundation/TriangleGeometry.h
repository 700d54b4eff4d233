#pragma once
// Planar triangle questions for path finding: the closest point of a triangle and strict
// insideness. The winding of the corners does not matter.

#include <array>

#include "foundation/Vector.h"

// The point of the triangle (interior or boundary) nearest to aPoint, in space.
CommonUtilities::Vector3<float> ClosestPointOnTriangle(const CommonUtilities::Vector3<float>& aPoint,
                                                       const std::array<CommonUtilities::Vector3<float>, 3>& aTriangle);
// aPoint itself when it is strictly inside, otherwise the nearest point of the edges.
CommonUtilities::Vector2<float> ClosestPointOnTriangle2D(
    const CommonUtilities::Vector2<float>& aPoint, const std::array<CommonUtilities::Vector2<float>, 3>& aTriangle);
// Strictly inside: a point on an edge or a corner is outside, and a degenerate triangle has no inside.
bool IsPointInTriangle2D(const CommonUtilities::Vector2<float>& aPoint,
                         const std::array<CommonUtilities::Vector2<float>, 3>& aTriangle);

namespace CommonUtilities
{
using ::ClosestPointOnTriangle;
using ::ClosestPointOnTriangle2D;
using ::IsPointInTriangle2D;
} // namespace CommonUtilities
