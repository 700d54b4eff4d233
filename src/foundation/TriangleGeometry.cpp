/*
 * Answers closest-point and insideness queries on triangles. Insideness tests each edge against an
 * inward-turned normal. An outside point is clamped onto all three edges and the nearest result
 * kept. The 3-D query projects onto the triangle's plane, solves the 2-D query in a plane basis
 * anchored at the first corner, and maps the answer back.
 */
#include "foundation/TriangleGeometry.h"

#include <cmath>

using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Triangle2D = std::array<Vector2f, 3>;
using Triangle3D = std::array<Vector3f, 3>;

namespace
{
// Edges P0→P1, P1→P2, P2→P0. The edge normal is turned towards the centroid, so the winding of
// the corners does not matter.
bool IsOnInnerSide(const Vector2f& aPoint, const Vector2f& aFrom, const Vector2f& aTo, const Vector2f& aCentroid)
{
    // The edge turned a quarter turn: from (0,0) to (1,0) gives (0,-1), which is flipped to (0,1)
    // when the centroid lies above. The strict > below puts points on the edge outside.
    Vector2f normal(aTo.y - aFrom.y, -(aTo.x - aFrom.x));
    if (normal.Dot(aCentroid - aFrom) < 0.0f)
        normal = -normal;
    return normal.Dot(aPoint - aFrom) > 0.0f;
}

Vector2f Centroid(const Triangle2D& aTriangle)
{
    return (aTriangle[0] + aTriangle[1] + aTriangle[2]) / 3.0f;
}

Vector2f ClosestPointOnSegment(const Vector2f& aPoint, const Vector2f& aFrom, const Vector2f& aTo)
{
    const Vector2f edge = aTo - aFrom;
    const float length = edge.Length();
    // A zero-length edge yields aFrom itself.
    const Vector2f direction = length == 0.0f ? Vector2f() : edge / length;
    float along = direction.Dot(aPoint - aFrom);
    // Clamping keeps the result on the segment: from (0,0) to (4,0), the point (6,3) gives along
    // 6, clamped to 4, so (4,0).
    if (along > length)
        along = length;
    if (along < 0.0f)
        along = 0.0f;
    return aFrom + direction * along;
}
} // namespace

bool IsPointInTriangle2D(const Vector2f& aPoint, const Triangle2D& aTriangle)
{
    const Vector2f centroid = Centroid(aTriangle);
    return IsOnInnerSide(aPoint, aTriangle[0], aTriangle[1], centroid) &&
           IsOnInnerSide(aPoint, aTriangle[1], aTriangle[2], centroid) &&
           IsOnInnerSide(aPoint, aTriangle[2], aTriangle[0], centroid);
}

Vector2f ClosestPointOnTriangle2D(const Vector2f& aPoint, const Triangle2D& aTriangle)
{
    if (IsPointInTriangle2D(aPoint, aTriangle))
        return aPoint;

    const Vector2f k0 = ClosestPointOnSegment(aPoint, aTriangle[0], aTriangle[1]);
    const Vector2f k1 = ClosestPointOnSegment(aPoint, aTriangle[1], aTriangle[2]);
    const Vector2f k2 = ClosestPointOnSegment(aPoint, aTriangle[2], aTriangle[0]);
    const float d0 = (k0 - aPoint).LengthSqr();
    const float d1 = (k1 - aPoint).LengthSqr();
    const float d2 = (k2 - aPoint).LengthSqr();
    // Ties go to the later edge.
    if (d0 < d1 && d0 < d2)
        return k0;
    if (d1 < d2)
        return k1;
    return k2;
}

Vector3f ClosestPointOnTriangle(const Vector3f& aPoint, const Triangle3D& aTriangle)
{
    const Vector3f& p0 = aTriangle[0];
    const Vector3f u = aTriangle[1] - p0;
    const Vector3f w = aTriangle[2] - p0;

    // Normalize leaves a zero vector zero, so a degenerate triangle projects nothing away.
    Vector3f normal = u.Cross(w);
    normal.Normalize();
    const Vector3f projected = aPoint - normal * (aPoint - p0).Dot(normal);

    // Plane basis with P0 as the origin.
    const Vector3f e1 = u.GetNormalized();
    const Vector3f e2 = normal.Cross(e1);
    const Triangle2D flat = {Vector2f(0.0f, 0.0f), Vector2f(e1.Dot(u), e2.Dot(u)), Vector2f(e1.Dot(w), e2.Dot(w))};
    const Vector3f offset = projected - p0;
    // For example, corners (0,0,0), (1,0,0), (0,1,0) and the point (0.2,0.2,5) give normal
    // (0,0,1), e1 (1,0,0) and e2 (0,1,0). The 2-D point (0.2,0.2) is inside, so (0.2,0.2,0) is
    // returned.
    const Vector2f closest = ClosestPointOnTriangle2D({e1.Dot(offset), e2.Dot(offset)}, flat);
    return p0 + e1 * closest.x + e2 * closest.y;
}
