/*
 * Builds small nav meshes and checks path search, funnel smoothing, nearest-triangle queries,
 * ground projection, portals and boundary ray casts against numbers worked out by hand or against
 * a plain scan. Grid levels come from GridSpec through BuildGrid, which sends vertex and triangle
 * lists through BuildNavMeshFileContents and NavMeshAsset::BuildNavMesh, the same route loaded
 * content takes. Other tests fill NavMeshTriangle records and call Initialize directly, so they
 * can choose neighbours, centroids and radii themselves. ReferenceFindPath restates the search
 * order with a sorted list, so one test can compare corridors with FindPath tie for tie.
 */
#include "assets/NavMeshBuilder.h"
#include "foundation/TriangleGeometry.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <set>
#include <utility>

using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

namespace
{
// Every grid coordinate is a multiple of this, so a grid of 10 columns spans x from 0 to 1000.
constexpr float cell = 100.0f; // centimetres

// A flat grid of square cells on y = 0, two triangles per cell, without the listed cells.
struct GridSpec
{
    // Columns run along x and rows along z; with the defaults the grid is one cell, made of two
    // triangles.
    int myColumns = 1;
    int myRows = 1;
    std::set<std::pair<int, int>> myHoles; // (column, row)
};

// Lays out (columns + 1) x (rows + 1) vertices row by row and skips both triangles of each hole.
// Hole vertices are kept, so some vertices may belong to no triangle. Holes also shift the
// triangle indices of every later cell. Without holes, cell (c, r) owns triangles 2 * (r * columns
// + c) and the one after it.
std::unique_ptr<NavMesh> BuildGrid(const GridSpec& aSpec)
{
    std::vector<std::array<float, 3>> vertices;
    for (int row = 0; row <= aSpec.myRows; ++row)
    {
        for (int column = 0; column <= aSpec.myColumns; ++column)
            vertices.push_back({column * cell, 0.0f, row * cell});
    }
    // Row-major vertex index: with 10 columns, vertex(3, 1) is 1 * 11 + 3 = 14.
    auto vertex = [&](int aColumn, int aRow) {
        return static_cast<std::uint32_t>(aRow * (aSpec.myColumns + 1) + aColumn);
    };
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (int row = 0; row < aSpec.myRows; ++row)
    {
        for (int column = 0; column < aSpec.myColumns; ++column)
        {
            if (aSpec.myHoles.count({column, row}))
                continue;
            // Both triangles share the diagonal from (column, row) to (column + 1, row + 1). This
            // first one is the half where the offset along x within the cell exceeds the offset
            // along z; the second is the other half.
            triangles.push_back({vertex(column, row), vertex(column + 1, row), vertex(column + 1, row + 1)});
            triangles.push_back({vertex(column, row), vertex(column + 1, row + 1), vertex(column, row + 1)});
        }
    }
    return NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
}

// Zero for an empty or one-point polyline, because the loop starts at the second point.
float PolylineLength(const std::vector<Vector3f>& somePoints)
{
    float length = 0.0f;
    for (std::size_t i = 1; i < somePoints.size(); ++i)
        length += (somePoints[i] - somePoints[i - 1]).Length();
    return length;
}

// Reads only a's neighbour list, so the link is checked in one direction.
bool AreNeighbours(const NavMesh& aMesh, std::uint32_t a, std::uint32_t b)
{
    for (std::uint32_t neighbour : aMesh.GetTriangles()[a].Neighbours)
    {
        if (neighbour == b)
            return true;
    }
    return false;
}

// True when the ground point lies on (or within aTolerance of) some triangle.
bool IsOverMesh(const NavMesh& aMesh, const Vector3f& aPoint, float aTolerance)
{
    // Takes the closest triangle in 3D and measures how far the point lies from it. An empty mesh
    // answers false.
    const std::uint32_t index = aMesh.FindClosestTriangleIndex(aPoint);
    if (index == NavMesh::InvalidIndex)
        return false;
    const auto corners = aMesh.GetTriangleCorners(aMesh.GetTriangles()[index]);
    return (ClosestPointOnTriangle(aPoint, corners) - aPoint).Length() <= aTolerance;
}

// Each axis within 1e-3 cm; funnel corners and clamped points are compared this way, not exactly.
void ExpectPoint(const Vector3f& anActual, const Vector3f& anExpected)
{
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-3f);
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-3f);
    EXPECT_NEAR(anActual.z, anExpected.z, 1e-3f);
}

// A square split into four triangles around its centre: 0 south, 1 east, 2 north, 3 west.
std::unique_ptr<NavMesh> BuildFan(std::array<std::uint32_t, 3> aSouthNeighbours)
{
    // A 6 x 6 square at y = 0; index 4 is the centre that all four triangles share.
    std::vector<Vector3f> vertices{{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}, {0, 0, 0}};
    std::vector<NavMeshTriangle> triangles(4);
    const std::array<std::array<std::uint32_t, 3>, 4> corners{{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}};
    // Each centroid is the exact average of its three corners; for the south triangle, (-3 + 3 +
    // 0) / 3 = 0 and (-3 - 3 + 0) / 3 = -2.
    const std::array<Vector3f, 4> centroids{Vector3f{0, 0, -2}, Vector3f{2, 0, 0}, Vector3f{0, 0, 2},
                                            Vector3f{-2, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        triangles[i].VertexIndices = corners[i];
        triangles[i].Centroid = centroids[i];
        triangles[i].Radius = 5.0f;
        // Triangle i lists i + 1 and then i - 1 round the ring, so triangle 2 lists 3 and then 1.
        // The third slot is InvalidIndex.
        triangles[i].Neighbours = {static_cast<std::uint32_t>((i + 1) % 4), static_cast<std::uint32_t>((i + 3) % 4),
                                   NavMesh::InvalidIndex};
    }
    // The caller chooses the south triangle's list and so the order in which a search meets east
    // and west.
    triangles[0].Neighbours = aSouthNeighbours;
    auto mesh = std::make_unique<NavMesh>();
    // No boundary loops are passed, so boundary ray casts on this mesh find nothing.
    mesh->Initialize(std::move(triangles), std::move(vertices), {});
    return mesh;
}
} // namespace

TEST(NavMeshPathTests, EnemyWalksStraightDownACorridor)
{
    // One row of ten cells: start and goal sit on the row's midline, z = 50, so the straight line
    // between them never leaves the floor.
    const auto mesh = BuildGrid({10, 1, {}});
    const Vector3f start{20, 0, 50};
    const Vector3f goal{980, 0, 50};

    std::vector<std::uint32_t> corridor;
    ASSERT_TRUE(mesh->FindPath(corridor, start, goal, FLT_MAX));
    ASSERT_GE(corridor.size(), 2u);
    // The corridor begins and ends with the triangles nearest to the start and the goal.
    EXPECT_EQ(corridor.front(), mesh->FindClosestTriangleIndex(start));
    EXPECT_EQ(corridor.back(), mesh->FindClosestTriangleIndex(goal));
    for (std::size_t i = 1; i < corridor.size(); ++i)
        EXPECT_TRUE(AreNeighbours(*mesh, corridor[i - 1], corridor[i])) << "step " << i;

    std::vector<Vector3f> points;
    ASSERT_TRUE(mesh->StringPullPath(corridor.data(), corridor.size(), start, goal, points));
    ASSERT_EQ(points.size(), 2u) << "a straight corridor needs no corner";
    ExpectPoint(points[0], start);
    ExpectPoint(points[1], goal);
}

TEST(NavMeshPathTests, FunnelCutsTheCornersOfAnObstacle)
{
    // Cells (2..3, 0..1) are a wall reaching up from the south edge; the way round is its north
    // side, whose two corners the path must touch and nothing more.
    const auto mesh = BuildGrid({6, 3, {{2, 0}, {3, 0}, {2, 1}, {3, 1}}});
    const Vector3f start{50, 0, 50};
    const Vector3f goal{550, 0, 50};

    std::vector<std::uint32_t> corridor;
    ASSERT_TRUE(mesh->FindPath(corridor, start, goal, FLT_MAX));
    // Walking from centroid to centroid is the unsmoothed baseline that the funnel must beat.
    std::vector<Vector3f> centroidPath{start};
    for (std::uint32_t index : corridor)
        centroidPath.push_back(mesh->GetTriangles()[index].Centroid);
    centroidPath.push_back(goal);

    std::vector<Vector3f> points;
    ASSERT_TRUE(mesh->StringPullPath(corridor.data(), corridor.size(), start, goal, points));
    ASSERT_EQ(points.size(), 4u);
    ExpectPoint(points[0], start);
    ExpectPoint(points[1], {200, 0, 200});
    ExpectPoint(points[2], {400, 0, 200});
    ExpectPoint(points[3], goal);
    EXPECT_LT(PolylineLength(points), PolylineLength(centroidPath));
}

TEST(NavMeshPathTests, NoPathBetweenIslands)
{
    // Column 2 is missing: two islands.
    const auto mesh = BuildGrid({5, 2, {{2, 0}, {2, 1}}});
    // The missing column leaves a gap over x 200..300, so these two points lie on separate
    // islands.
    const std::uint32_t west = mesh->FindClosestTriangleIndex({50, 0, 50});
    const std::uint32_t east = mesh->FindClosestTriangleIndex({450, 0, 50});
    ASSERT_NE(mesh->GetTriangles()[west].Island, mesh->GetTriangles()[east].Island);

    // Prefilled with 42, so the test can tell whether a failed search wrote anything.
    std::vector<std::uint32_t> corridor{42};
    EXPECT_FALSE(mesh->FindPath(corridor, {50, 0, 50}, {450, 0, 50}, FLT_MAX));
    EXPECT_EQ(corridor, std::vector<std::uint32_t>{42}) << "a failed search leaves the output alone";
}

TEST(NavMeshPathTests, StartAndGoalOnOneTriangle)
{
    const auto mesh = BuildGrid({3, 3, {}});
    // Within cell (1, 1) the offsets are (10, 5) and (90, 50); x exceeds z in both, so both points
    // fall on the cell's first triangle.
    const Vector3f start{110, 0, 105};
    const Vector3f goal{190, 0, 150};
    ASSERT_EQ(mesh->FindClosestTriangleIndex(start), mesh->FindClosestTriangleIndex(goal));

    std::vector<std::uint32_t> corridor;
    ASSERT_TRUE(mesh->FindPath(corridor, start, goal, FLT_MAX));
    ASSERT_EQ(corridor.size(), 1u);

    std::vector<Vector3f> points;
    ASSERT_TRUE(mesh->StringPullPath(corridor.data(), corridor.size(), start, goal, points));
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], start);
    ExpectPoint(points[1], goal);
}

TEST(NavMeshPathTests, GoalOutsideTheLastTriangleIsClampedIntoIt)
{
    const auto mesh = BuildGrid({2, 1, {}});
    // Offsets (50, 20) inside cell 1 put this point on the cell's first triangle, whose east edge
    // lies at x = 200.
    const std::uint32_t only = mesh->FindClosestTriangleIndex({150, 0, 20});
    std::vector<Vector3f> points;
    // A goal 3 m beyond the east edge and 1 m above the floor.
    ASSERT_TRUE(mesh->StringPullPath(&only, 1, {150, 0, 20}, {500, 100, 20}, points));
    ASSERT_EQ(points.size(), 2u);
    // The goal comes back as the point of that triangle nearest to it, on the east edge at floor
    // height.
    ExpectPoint(points[1], {200, 0, 20});
}

TEST(NavMeshPathTests, MaxCostBelowTheDistanceFailsAtOnce)
{
    const auto mesh = BuildGrid({10, 1, {}});
    std::vector<std::uint32_t> corridor;
    // The straight distance is 960 cm, above the limit of 500, so the search gives up and the
    // corridor stays empty.
    EXPECT_FALSE(mesh->FindPath(corridor, {20, 0, 50}, {980, 0, 50}, 500.0f));
    EXPECT_TRUE(corridor.empty());
    EXPECT_TRUE(mesh->FindPath(corridor, {20, 0, 50}, {980, 0, 50}, 5000.0f));
}

TEST(NavMeshPathTests, AmongEqualTotalsTheNodeFoundLastIsExpandedFirst)
{
    // From the south triangle both the east and the west way to the north cost the same; the
    // neighbour listed last is discovered last and so taken.
    {
        // South to east to north and south to west to north both cost twice the square root of 8,
        // an exact tie. West is listed last here, so the corridor goes through triangle 3.
        const auto mesh = BuildFan({1, 3, NavMesh::InvalidIndex});
        std::vector<std::uint32_t> corridor;
        ASSERT_TRUE(mesh->FindPath(corridor, {0, 0, -2}, {0, 0, 2}, FLT_MAX));
        EXPECT_EQ(corridor, (std::vector<std::uint32_t>{0, 3, 2}));
    }
    {
        // The same fan with the south list reversed: east is now found last and is taken.
        const auto mesh = BuildFan({3, 1, NavMesh::InvalidIndex});
        std::vector<std::uint32_t> corridor;
        ASSERT_TRUE(mesh->FindPath(corridor, {0, 0, -2}, {0, 0, 2}, FLT_MAX));
        EXPECT_EQ(corridor, (std::vector<std::uint32_t>{0, 1, 2}));
    }
}

TEST(NavMeshPathTests, PathsOnARandomLevelStayOnTheWalkableArea)
{
    // A 20 x 20 grid with a fixed scatter of holes; every found path must be a chain of
    // neighbours, and every point along the smoothed polyline must lie over the mesh.
    std::mt19937 random(1234);
    GridSpec spec{20, 20, {}};
    std::uniform_int_distribution<int> cellIndex(0, 19);
    for (int i = 0; i < 70; ++i)
        spec.myHoles.insert({cellIndex(random), cellIndex(random)});
    const auto mesh = BuildGrid(spec);

    std::uniform_real_distribution<float> coordinate(0.0f, 2000.0f);
    int found = 0;
    for (int query = 0; query < 200; ++query)
    {
        // Random points over the grid's 2000 x 2000 cm are projected onto the ground, so start and
        // goal always lie on a triangle.
        const Vector3f start = mesh->ProjectPointXZ(Vector2f{coordinate(random), coordinate(random)});
        const Vector3f goal = mesh->ProjectPointXZ(Vector2f{coordinate(random), coordinate(random)});
        std::vector<std::uint32_t> corridor;
        if (!mesh->FindPath(corridor, start, goal, FLT_MAX))
        {
            // A failed search is allowed only when start and goal stand on different islands.
            EXPECT_NE(mesh->GetTriangles()[mesh->FindClosestTriangleIndex(start)].Island,
                      mesh->GetTriangles()[mesh->FindClosestTriangleIndex(goal)].Island);
            continue;
        }
        ++found;
        for (std::size_t i = 1; i < corridor.size(); ++i)
            ASSERT_TRUE(AreNeighbours(*mesh, corridor[i - 1], corridor[i]));

        std::vector<Vector3f> points;
        ASSERT_TRUE(mesh->StringPullPath(corridor.data(), corridor.size(), start, goal, points));
        ExpectPoint(points.front(), start);
        ExpectPoint(points.back(), goal);
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            for (float t = 0.0f; t <= 1.0f; t += 0.05f)
            {
                const Vector3f sample = points[i - 1] + (points[i] - points[i - 1]) * t;
                // A 0.01 cm tolerance lets samples on shared edges and corners count as over the
                // mesh.
                ASSERT_TRUE(IsOverMesh(*mesh, sample, 0.01f))
                    << "query " << query << " segment " << i << " leaves the mesh at (" << sample.x << ", " << sample.z
                    << ")";
            }
        }
    }
    // Most of the 200 queries must find a path, so the checks above do run.
    EXPECT_GT(found, 100);
}

// The search as the design states it: a list kept sorted by total (highest first), the cheapest
// popped from the back, a new node inserted after every node of equal or higher total.
bool ReferenceFindPath(const NavMesh& aMesh, std::vector<std::uint32_t>& aOut, const Vector3f& aStart,
                       const Vector3f& aGoal)
{
    const auto& triangles = aMesh.GetTriangles();
    const std::uint32_t start = aMesh.FindClosestTriangleIndex(aStart);
    const std::uint32_t goal = aMesh.FindClosestTriangleIndex(aGoal);
    // Different islands give false at once, without any search.
    if (triangles[start].Island != triangles[goal].Island)
        return false;
    // Parent, cost from the start and total per triangle, all indexed by triangle.
    std::vector<std::uint32_t> parent(triangles.size(), NavMesh::InvalidIndex);
    std::vector<float> cost(triangles.size(), 0.0f), total(triangles.size(), 0.0f);
    std::vector<bool> visited(triangles.size(), false);
    const Vector3f goalCentroid = triangles[goal].Centroid;
    // The start costs nothing so far; its total is only the straight distance from its centroid to
    // the goal's centroid.
    total[start] = (triangles[start].Centroid - goalCentroid).Length();
    // A triangle is marked when it is first found, not when it is expanded. Its parent and cost
    // are therefore fixed at that moment and never lowered.
    visited[start] = true;
    std::vector<std::uint32_t> open{start};
    while (!open.empty())
    {
        // The back of the list holds the lowest total.
        const std::uint32_t n = open.back();
        open.pop_back();
        // The goal ends the search only when popped, not when first found.
        if (n == goal)
        {
            // Follows parents back to the start, whose parent is InvalidIndex, and inserts each at
            // the front so the corridor reads from start to goal. aOut is not cleared first, so
            // callers pass it empty.
            for (std::uint32_t i = n; i != NavMesh::InvalidIndex; i = parent[i])
                aOut.insert(aOut.begin(), i);
            return true;
        }
        for (std::uint32_t neighbour : triangles[n].Neighbours)
        {
            // An InvalidIndex entry ends the neighbour list; nothing after it is read.
            if (neighbour == NavMesh::InvalidIndex)
                break;
            if (visited[neighbour])
                continue;
            parent[neighbour] = n;
            cost[neighbour] = cost[n] + (triangles[neighbour].Centroid - triangles[n].Centroid).Length();
            total[neighbour] = cost[neighbour] + (triangles[neighbour].Centroid - goalCentroid).Length();
            visited[neighbour] = true;
            auto at = open.begin();
            // Steps past every entry whose total is equal or higher. With totals [9, 5, 5] a new 5
            // goes to the very back and is popped next, so among equal totals the node found last
            // is expanded first.
            while (at != open.end() && total[*at] >= total[neighbour])
                ++at;
            open.insert(at, neighbour);
        }
    }
    return false;
}

TEST(NavMeshPathTests, SearchExpandsInTheDesignedOrder)
{
    // On a regular grid many totals tie exactly; the corridor found must be the one the sorted
    // list finds, tie for tie.
    std::mt19937 random(4321);
    GridSpec spec{24, 18, {}};
    std::uniform_int_distribution<int> column(0, 23), row(0, 17);
    for (int i = 0; i < 60; ++i)
        spec.myHoles.insert({column(random), row(random)});
    const auto mesh = BuildGrid(spec);
    std::uniform_real_distribution<float> x(0.0f, 2400.0f), z(0.0f, 1800.0f);
    int compared = 0;
    for (int query = 0; query < 300; ++query)
    {
        // Start and goal may fall in a hole; both searches then start from the nearest triangle.
        const Vector3f start{x(random), 0.0f, z(random)};
        const Vector3f goal{x(random), 0.0f, z(random)};
        std::vector<std::uint32_t> expected, actual;
        const bool found = ReferenceFindPath(*mesh, expected, start, goal);
        // The success flag and the corridor must both match; after a failure both corridors stay
        // empty.
        ASSERT_EQ(mesh->FindPath(actual, start, goal, FLT_MAX), found) << "query " << query;
        ASSERT_EQ(actual, expected) << "query " << query;
        compared += found ? 1 : 0;
    }
    // More than half of the 300 queries must find a path, so the corridor comparisons are not
    // vacuous.
    EXPECT_GT(compared, 150);
}

TEST(NavMeshQueryTests, StackedFloorsAnswerByHeight)
{
    // Two identical floors, 3 m apart: the nearest triangle in space is on the floor nearer in
    // height, while on the ground plane the lower index wins the tie.
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    // Triangles 0 and 1 form the floor at y = 0, and triangles 2 and 3 the floor at y = 300; in
    // each pair the first triangle covers the part where x exceeds z.
    for (float height : {0.0f, 300.0f})
    {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (auto corner : {std::array<float, 3>{0, height, 0}, {400, height, 0}, {400, height, 400}, {0, height, 400}})
            vertices.push_back(corner);
        triangles.push_back({base, base + 1, base + 2});
        triangles.push_back({base, base + 2, base + 3});
    }
    const auto mesh = NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
    // Here x exceeds z, so the point is over triangle 0 or 2, and a height of 20 is nearer the
    // lower floor.
    EXPECT_EQ(mesh->FindClosestTriangleIndex({300, 20, 100}), 0u);
    EXPECT_EQ(mesh->FindClosestTriangleIndex({300, 280, 100}), 2u);
    // Here x is less than z, so the point is over triangle 1 or 3; at 2000 cm up the upper floor
    // is nearer.
    EXPECT_EQ(mesh->FindClosestTriangleIndex({100, 2000, 300}), 3u);
    // With height gone, triangles 1 and 3 tie exactly and the lower index wins.
    EXPECT_EQ(mesh->FindClosestTriangleIndexXZ({100, 300}), 1u);
}

TEST(NavMeshQueryTests, SideXZ)
{
    struct Case
    {
        Vector3f a;
        Vector3f b;
        int side;
    };
    // 0 and 1 are the two turning directions and swap when a and b swap; 2 covers parallel,
    // opposite, zero-length and NaN input. Heights are ignored.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, 0},   {{0, 0, 1}, {1, 0, 0}, 1}, {{1, 0, 0}, {2, 0, 0}, 2}, // parallel
        {{1, 0, 0}, {-3, 0, 0}, 2},                                                        // opposite
        {{0, 0, 0}, {1, 0, 0}, 2},                                                         // zero
        {{0, 5, 0}, {1, 0, 0}, 2},   // nothing on the ground plane
        {{1, 7, 0}, {0, -4, 1}, 0},  // heights do not count
        {{NAN, 0, 0}, {1, 0, 1}, 2}, // not a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavMesh::SideXZ(c.a, c.b), c.side) << c.a.x << "," << c.a.z << " / " << c.b.x << "," << c.b.z;
}

TEST(NavMeshQueryTests, BoundaryRayCasts)
{
    NavMesh mesh;
    std::vector<Vector3f> vertices{{5, 0, -1},  {5, 0, 1},  {8, 0, -1}, {8, 0, 1},
                                   {-5, 0, -1}, {-5, 0, 1}, {2, 0, 3},  {6, 0, 3}};
    NavMesh::IslandBoundaryMap boundaries;
    // Island 7's only loop is the edge from vertex 0 to vertex 1, crossing the ray at x = 5.
    boundaries[7] = {{0, 1}};
    // No triangles: the cast reads only vertices and loops.
    mesh.Initialize({}, std::move(vertices), std::move(boundaries));

    struct Case
    {
        const char* name;
        NavMesh::BoundaryLoops loops;
        std::vector<Vector4f> hits;
    };
    // The ray starts at the origin and points along +x. Each hit holds x and z of the crossing,
    // then the edge normal's x and z. Vertices 6 and 7 lie on z = 3, parallel to the ray. Loop {1,
    // 0, 2} yields the edges 1 to 0 and 0 to 2; the second runs along z = -1, so it never meets
    // the ray. No edge from 2 back to 1 is formed.
    const Case cases[] = {
        {"the example edge", {{0, 1}}, {{5, 0, 1, 0}}},
        {"reversed edge flips the normal", {{1, 0}}, {{5, 0, -1, 0}}},
        {"every hit is kept, in order", {{0, 1}, {2, 3}}, {{5, 0, 1, 0}, {8, 0, 1, 0}}},
        {"edge behind the origin", {{4, 5}}, {}},
        {"edge parallel to the ray", {{6, 7}}, {}},
        {"a one-index loop has no edge", {{0}}, {}},
        {"three indices are two edges", {{1, 0, 2}}, {{5, 0, -1, 0}}},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector4f> hits;
        EXPECT_EQ(mesh.RaycastBoundaryEdges({0, 0}, {1, 0}, c.loops, hits), !c.hits.empty()) << c.name;
        ASSERT_EQ(hits.size(), c.hits.size()) << c.name;
        for (std::size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_NEAR(hits[i].x, c.hits[i].x, 1e-5f) << c.name;
            EXPECT_NEAR(hits[i].y, c.hits[i].y, 1e-5f) << c.name;
            EXPECT_NEAR(hits[i].z, c.hits[i].z, 1e-5f) << c.name;
            EXPECT_NEAR(hits[i].w, c.hits[i].w, 1e-5f) << c.name;
        }
    }

    std::vector<Vector4f> hits;
    // Looks up island 7's loops in the map given to Initialize and casts against them.
    EXPECT_TRUE(mesh.RaycastIslandBoundary({0, 0}, {1, 0}, 7, hits));
    EXPECT_EQ(hits.size(), 1u);
}

TEST(NavMeshQueryTests, GeneratedBoundariesFaceOutOfTheirIsland)
{
    // From inside a 3 x 3 floor every ray meets exactly one boundary edge, whose normal points
    // along the ray, out of the floor.
    const auto mesh = BuildGrid({3, 3, {}});
    const std::uint32_t island = static_cast<std::uint32_t>(mesh->GetTriangles()[0].Island);
    const Vector2f directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.6f, 0.8f}};
    for (const Vector2f& direction : directions)
    {
        std::vector<Vector4f> hits;
        ASSERT_TRUE(mesh->RaycastIslandBoundary({150, 150}, direction, island, hits));
        ASSERT_EQ(hits.size(), 1u);
        // The dot product of the normal (hit z and w) with the ray direction is positive, so the
        // normal points out of the floor.
        EXPECT_GT(hits[0].z * direction.x + hits[0].w * direction.y, 0.0f);
    }
}

TEST(NavMeshQueryTests, NearestTriangleSearches)
{
    const auto mesh = BuildGrid({4, 1, {}});
    // Above the middle of cell 1 and 2 m up: the closest triangle is one of cell 1's.
    const std::uint32_t index = mesh->FindClosestTriangleIndex({150, 200, 60});
    const auto corners = mesh->GetTriangleCorners(mesh->GetTriangles()[index]);
    for (const Vector3f& corner : corners)
        EXPECT_TRUE(corner.x >= 100 && corner.x <= 200);

    // Over the ground plane the same triangle wins, and the pointer version points into the
    // triangle array.
    EXPECT_EQ(mesh->FindClosestTriangleIndexXZ({150, 60}), index);
    EXPECT_EQ(mesh->FindClosestTriangleXZ({150, 60}), &mesh->GetTriangles()[index]);

    // 2 m up is beyond radius + 10 cm; 5 cm up is not.
    EXPECT_EQ(mesh->FindTriangleAt({150, 200, 60}), nullptr);
    EXPECT_EQ(mesh->FindTriangleAt({150, 5, 60}), &mesh->GetTriangles()[index]);

    const int island = mesh->GetTriangles()[0].Island;
    EXPECT_EQ(mesh->FindTriangleAtInIsland({150, 5, 60}, island), &mesh->GetTriangles()[index]);
    // No island has this number, so nothing is found.
    EXPECT_EQ(mesh->FindTriangleAtInIsland({150, 5, 60}, island + 1), nullptr);
    // This search has no reach limit, so it still answers at 2 m up.
    EXPECT_EQ(mesh->FindClosestTriangleInIsland({150, 200, 60}, island), &mesh->GetTriangles()[index]);
    EXPECT_EQ(mesh->FindClosestTriangleInIsland({150, 200, 60}, island + 1), nullptr);
}

TEST(NavMeshQueryTests, TiesGoToTheLowestIndex)
{
    // Two copies of one triangle: every search answers the first.
    std::vector<Vector3f> vertices{{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    // Both copies have the same corners, centroid and radius, so every distance ties exactly.
    std::vector<NavMeshTriangle> triangles(2);
    for (NavMeshTriangle& triangle : triangles)
    {
        triangle.VertexIndices = {0, 1, 2};
        triangle.Centroid = {100.0f / 3, 0, 100.0f / 3};
        triangle.Radius = 80.0f;
    }
    NavMesh mesh;
    mesh.Initialize(std::move(triangles), std::move(vertices), {});
    // Inside, far away and raised, and off to one side: every case must answer index 0.
    const Vector3f points[] = {{10, 0, 10}, {500, 40, 500}, {-50, 0, 20}};
    for (const Vector3f& point : points)
    {
        EXPECT_EQ(mesh.FindClosestTriangleIndex(point), 0u);
        EXPECT_EQ(mesh.FindClosestTriangleIndexXZ({point.x, point.z}), 0u);
        EXPECT_EQ(mesh.FindClosestTriangleInIsland(point, 0), &mesh.GetTriangles()[0]);
    }
}

TEST(NavMeshQueryTests, NearestTriangleAgreesWithAPlainScan)
{
    // The search skips far triangles; it must still find what measuring every triangle finds.
    std::mt19937 random(99);
    GridSpec spec{15, 15, {}};
    std::uniform_int_distribution<int> cellIndex(0, 14);
    for (int i = 0; i < 40; ++i)
        spec.myHoles.insert({cellIndex(random), cellIndex(random)});
    const auto mesh = BuildGrid(spec);
    std::uniform_real_distribution<float> coordinate(-300.0f, 1800.0f);
    for (int i = 0; i < 300; ++i)
    {
        // Heights run from -30 to 180 cm, so some points lie above the floor and some below it.
        const Vector3f point{coordinate(random), coordinate(random) * 0.1f, coordinate(random)};
        std::uint32_t expected = NavMesh::InvalidIndex;
        float best = FLT_MAX;
        std::uint32_t expectedXZ = NavMesh::InvalidIndex;
        float bestXZ = FLT_MAX;
        for (std::uint32_t t = 0; t < mesh->GetTriangles().size(); ++t)
        {
            const auto& triangle = mesh->GetTriangles()[t];
            const float distance =
                (ClosestPointOnTriangle(point, mesh->GetTriangleCorners(triangle)) - point).LengthSqr();
            // A strict comparison keeps the first triangle met when distances tie, as the searches
            // must.
            if (distance < best)
            {
                best = distance;
                expected = t;
            }
            const Vector2f xz{point.x, point.z};
            const float distanceXZ =
                (ClosestPointOnTriangle2D(xz, mesh->GetTriangleCornersXZ(triangle)) - xz).LengthSqr();
            if (distanceXZ < bestXZ)
            {
                bestXZ = distanceXZ;
                expectedXZ = t;
            }
        }
        EXPECT_EQ(mesh->FindClosestTriangleIndex(point), expected);
        EXPECT_EQ(mesh->FindClosestTriangleIndexXZ({point.x, point.z}), expectedXZ);
    }
}

TEST(NavMeshQueryTests, ProjectionOntoTheGround)
{
    // A ramp rising 1 cm per cm along x.
    std::vector<Vector3f> vertices{{0, 0, 0}, {100, 100, 0}, {0, 0, 100}};
    std::vector<NavMeshTriangle> triangles(1);
    triangles[0].VertexIndices = {0, 1, 2};
    triangles[0].Centroid = {100.0f / 3, 100.0f / 3, 100.0f / 3};
    NavMesh mesh;
    mesh.Initialize(std::move(triangles), std::move(vertices), {});

    // (20, 30) lies inside the triangle, where height equals x, so it projects to y = 20.
    ExpectPoint(mesh.ProjectPointXZ(Vector2f{20, 30}), {20, 20, 30});
    // Outside: clamped onto the slanted edge first.
    ExpectPoint(mesh.ProjectPointXZ(Vector2f{100, 100}), {50, 50, 50});
}

TEST(NavMeshQueryTests, ProjectionOntoAVerticalTriangleStaysFinite)
{
    // Seen from above, this triangle collapses to the segment z = 0 with x from 0 to 100.
    std::vector<Vector3f> vertices{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    std::vector<NavMeshTriangle> triangles(1);
    triangles[0].VertexIndices = {0, 1, 2};
    triangles[0].Centroid = {100.0f / 3, 100.0f / 3, 0};
    NavMesh mesh;
    mesh.Initialize(std::move(triangles), std::move(vertices), {});

    Vector3f point;
    ASSERT_TRUE(mesh.ProjectPointXZ({40, 30}, point));
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    EXPECT_FLOAT_EQ(point.x, 40.0f);
    EXPECT_FLOAT_EQ(point.z, 0.0f);
    EXPECT_GE(point.y, 0.0f);
    // At x = 40 the triangle spans y from 0 to 100 - 40 = 60.
    EXPECT_LE(point.y, 60.0f) << "the point must lie on the triangle";
}

TEST(NavMeshQueryTests, AnEmptyMeshAnswersNothing)
{
    NavMesh mesh;
    mesh.Initialize({}, {}, {});
    // With no vertices the bounds keep their starting values, FLT_MAX for the minimum and -FLT_MAX
    // for the maximum.
    EXPECT_EQ(mesh.GetBoundsMin().x, FLT_MAX);
    EXPECT_EQ(mesh.GetBoundsMax().y, -FLT_MAX);

    std::vector<std::uint32_t> corridor;
    EXPECT_FALSE(mesh.FindPath(corridor, {0, 0, 0}, {1, 0, 1}, FLT_MAX));
    EXPECT_TRUE(corridor.empty());
    EXPECT_EQ(mesh.FindClosestTriangleIndex({0, 0, 0}), NavMesh::InvalidIndex);
    EXPECT_EQ(mesh.FindClosestTriangleIndexXZ({0, 0}), NavMesh::InvalidIndex);
    EXPECT_EQ(mesh.FindClosestTriangleXZ({0, 0}), nullptr);
    EXPECT_EQ(mesh.FindTriangleAt({0, 0, 0}), nullptr);
    EXPECT_EQ(mesh.FindClosestTriangleInIsland({0, 0, 0}, 0), nullptr);

    Vector3f point{1, 2, 3};
    // The overload that returns a bool reports failure. Its output is not checked afterwards.
    EXPECT_FALSE(mesh.ProjectPointXZ({4, 5}, point));
    // The overload that returns a point gives the xz position back at height 0.
    ExpectPoint(mesh.ProjectPointXZ(Vector2f{4, 5}), {4, 0, 5});

    std::vector<Vector4f> hits;
    EXPECT_FALSE(mesh.RaycastIslandBoundary({0, 0}, {1, 0}, 3, hits)) << "a missing island has no boundary";
    EXPECT_TRUE(hits.empty());

    const std::uint32_t nowhere = 5;
    std::vector<Vector3f> points;
    // Triangle index 5 does not exist and an empty corridor has no triangle; both are refused and
    // nothing is written.
    EXPECT_FALSE(mesh.StringPullPath(&nowhere, 1, {0, 0, 0}, {1, 0, 1}, points));
    EXPECT_FALSE(mesh.StringPullPath(nullptr, 0, {0, 0, 0}, {1, 0, 1}, points));
    EXPECT_TRUE(points.empty());
}

TEST(NavMeshQueryTests, AVertexIndexPastTheVerticesIsRefusedAndLeavesTheMeshEmpty)
{
    std::vector<NavMeshTriangle> triangles(2);
    triangles[0].VertexIndices = {0, 1, 2};
    triangles[1].VertexIndices = {1, 2, 3};
    NavMesh::IslandBoundaryMap boundaries{{0u, {{0, 1, 2}}}};
    NavMesh mesh;
    TestSupport::LogCapture log;
    // Triangle 1 reads vertex 3 when only vertices 0..2 exist.
    mesh.Initialize(std::move(triangles), {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, std::move(boundaries));

    EXPECT_TRUE(log.Contains(
        "[Scene] NavMesh::Initialize: triangle 1 uses vertex 3 but the mesh has 3 vertices; the nav mesh is "
        "left empty."))
        << log.Text();
    EXPECT_TRUE(mesh.GetTriangles().empty());
    EXPECT_TRUE(mesh.GetVertices().empty());
    // The boundary map passed in is discarded too, not only the triangles and vertices.
    EXPECT_TRUE(mesh.GetIslandBoundaries().empty());
    EXPECT_EQ(mesh.GetBoundsMin().x, FLT_MAX);
    EXPECT_EQ(mesh.FindClosestTriangleIndex({0, 0, 0}), NavMesh::InvalidIndex);
    EXPECT_EQ(mesh.FindTriangleAt({10, 0, 10}), nullptr);
}

TEST(NavMeshQueryTests, HugeCoordinatesStillFindTheirTriangle)
{
    // Finite positions whose spans overflow a float: the searches fall back to measuring every
    // triangle instead of bucketing them.
    std::vector<Vector3f> vertices{{-3e38f, 0, -3e38f}, {3e38f, 0, -3e38f}, {0, 0, 3e38f},
                                   {10, 0, 10},         {20, 0, 10},        {10, 0, 20}};
    std::vector<NavMeshTriangle> triangles(2);
    triangles[0].VertexIndices = {0, 1, 2};
    triangles[1].VertexIndices = {3, 4, 5};
    triangles[1].Centroid = {13, 0, 13};
    NavMesh mesh;
    mesh.Initialize(std::move(triangles), std::move(vertices), {});
    EXPECT_EQ(mesh.FindClosestTriangleIndex({1e38f, 5, 0}), 0u);
    EXPECT_EQ(mesh.FindClosestTriangleIndexXZ({1e37f, -1e37f}), 0u);
    // The point lies inside both triangles, so either index is accepted.
    EXPECT_LT(mesh.FindClosestTriangleIndex({12, 0, 12}), 2u);
}

TEST(NavMeshQueryTests, BoundsCoverEveryVertex)
{
    NavMesh mesh;
    // Bounds are taken from the vertices even when no triangle uses them.
    mesh.Initialize({}, {{1, -2, 3}, {-4, 5, 0}, {2, 2, -6}}, {});
    ExpectPoint(mesh.GetBoundsMin(), {-4, -2, -6});
    ExpectPoint(mesh.GetBoundsMax(), {2, 5, 3});
}

TEST(NavMeshQueryTests, PortalIsLeftThenRightSeenFromTheFirstTriangle)
{
    const auto mesh = BuildFan({1, 3, NavMesh::InvalidIndex});
    const auto& triangles = mesh->GetTriangles();
    // Walking north-east from the south triangle into the east one, across the edge from the
    // south-east corner (3, -3) to the centre.
    const auto [left, right] = mesh->GetPortal(triangles[0], triangles[1]);
    ExpectPoint(left, {0, 0, 0});
    ExpectPoint(right, {3, 0, -3});
    // Walking back from east to south swaps the two ends.
    const auto [backLeft, backRight] = mesh->GetPortal(triangles[1], triangles[0]);
    ExpectPoint(backLeft, {3, 0, -3});
    ExpectPoint(backRight, {0, 0, 0});

    // South and north share only the centre.
    const auto [onlyLeft, onlyRight] = mesh->GetPortal(triangles[0], triangles[2]);
    ExpectPoint(onlyLeft, {0, 0, 0});
    ExpectPoint(onlyRight, {0, 0, 0});
}
