#include <array>

#include <gtest/gtest.h>

#include "foundation/TriangleGeometry.h"

using V2 = CommonUtilities::Vector2<float>;
using V3 = CommonUtilities::Vector3<float>;
using Tri2 = std::array<V2, 3>;
using Tri3 = std::array<V3, 3>;

namespace
{
void ExpectNear(const V2& aActual, const V2& aExpected)
{
    EXPECT_NEAR(aActual.x, aExpected.x, 1e-4f);
    EXPECT_NEAR(aActual.y, aExpected.y, 1e-4f);
}
void ExpectNear(const V3& aActual, const V3& aExpected)
{
    EXPECT_NEAR(aActual.x, aExpected.x, 1e-3f);
    EXPECT_NEAR(aActual.y, aExpected.y, 1e-3f);
    EXPECT_NEAR(aActual.z, aExpected.z, 1e-3f);
}

const Tri2 kTriangle = {V2(0, 0), V2(4, 0), V2(0, 4)};
const Tri2 kReversed = {V2(0, 4), V2(4, 0), V2(0, 0)};
} // namespace

TEST(TriangleGeometry, InsideIsStrict)
{
    struct Case
    {
        V2 point;
        bool inside;
    };
    const Case cases[] = {
        {V2(4.0f / 3.0f, 4.0f / 3.0f), true}, // centroid
        {V2(1, 1), true},
        {V2(2, 0), false},  // on an edge
        {V2(2, 2), false},  // on the slanted edge
        {V2(0, 0), false},  // a corner
        {V2(4, 0), false},  // another corner
        {V2(3, 3), false},  // beyond the slanted edge
        {V2(-1, 1), false}, // left of the triangle
        {V2(1, -0.001f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsPointInTriangle2D(c.point, kTriangle), c.inside) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(IsPointInTriangle2D(c.point, kReversed), c.inside) << "reversed " << c.point.x << ", " << c.point.y;
    }
}

TEST(TriangleGeometry, ClosestPointInThePlane)
{
    struct Case
    {
        V2 point;
        V2 closest;
    };
    const Case cases[] = {
        {V2(1, 1), V2(1, 1)},  // inside: itself
        {V2(2, 0), V2(2, 0)},  // on an edge: itself, through the edge projection
        {V2(0, 4), V2(0, 4)},  // a corner
        {V2(2, -3), V2(2, 0)}, // below the bottom edge
        {V2(-2, 1), V2(0, 1)}, // left of the left edge
        {V2(3, 3), V2(2, 2)},  // beyond the slanted edge
        {V2(6, -1), V2(4, 0)}, // beyond a corner, outside both of its edges
        {V2(-1, -1), V2(0, 0)}, {V2(-1, 6), V2(0, 4)},
    };
    for (const Case& c : cases)
    {
        ExpectNear(ClosestPointOnTriangle2D(c.point, kTriangle), c.closest);
        ExpectNear(ClosestPointOnTriangle2D(c.point, kReversed), c.closest);
    }
}

TEST(TriangleGeometry, DegenerateTriangleHasNoInsideButStillAClosestPoint)
{
    const Tri2 line = {V2(0, 0), V2(2, 2), V2(4, 4)};
    EXPECT_FALSE(IsPointInTriangle2D(V2(1, 1), line));
    EXPECT_FALSE(IsPointInTriangle2D(V2(2, 2), line));
    ExpectNear(ClosestPointOnTriangle2D(V2(0, 2), line), V2(1, 1));
    ExpectNear(ClosestPointOnTriangle2D(V2(9, 5), line), V2(4, 4));

    // All three corners in one point.
    const Tri2 dot = {V2(1, 1), V2(1, 1), V2(1, 1)};
    ExpectNear(ClosestPointOnTriangle2D(V2(5, 5), dot), V2(1, 1));
}

TEST(TriangleGeometry, ClosestPointInSpace)
{
    // A tilted triangle: the plane y = z, corners given in both windings.
    const Tri3 tilted = {V3(0, 0, 0), V3(4, 0, 0), V3(0, 4, 4)};
    const Tri3 reversed = {V3(0, 4, 4), V3(4, 0, 0), V3(0, 0, 0)};
    struct Case
    {
        V3 point;
        V3 closest;
    };
    const Case cases[] = {
        {V3(1, 1, 1), V3(1, 1, 1)},  // in the triangle
        {V3(1, 2, 0), V3(1, 1, 1)},  // off the plane above the interior: its foot
        {V3(2, -1, 1), V3(2, 0, 0)}, // off the plane and outside: nearest edge point
        {V3(10, 0, 0), V3(4, 0, 0)}, // beyond a corner
        {V3(-3, 6, 2), V3(0, 4, 4)}, // nearest the top corner
    };
    for (const Case& c : cases)
    {
        ExpectNear(ClosestPointOnTriangle(c.point, tilted), c.closest);
        ExpectNear(ClosestPointOnTriangle(c.point, reversed), c.closest);
    }
}

TEST(TriangleGeometry, ClosestPointOfAFlatNavMeshTriangleKeepsItsHeight)
{
    // Nav-mesh triangles lie in y = height; a point above one maps straight down.
    const Tri3 floor = {V3(0, 50, 0), V3(100, 50, 0), V3(0, 50, 100)};
    ExpectNear(ClosestPointOnTriangle(V3(20, 180, 30), floor), V3(20, 50, 30));
    ExpectNear(ClosestPointOnTriangle(V3(200, -40, 0), floor), V3(100, 50, 0));
}
