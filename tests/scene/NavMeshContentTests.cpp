// The nav meshes the content tool writes: the record-kind test level, as enemies would use it, and
// the game's levels, whose ground searches must answer as a scan of every triangle.

#include "foundation/TriangleGeometry.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;

namespace
{
const std::filesystem::path GeneratedDir =
    std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / ".." / "Assets" / "Generated";
}

TEST(NavMeshContent, TestLevelFloorHasABlockAndAnUnreachablePlatform)
{
    const auto path = GeneratedDir / "NavMeshes" / "NM_AllRecords.bnm";
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is written by the content target; build it first.";
    NavMeshAsset asset;
    ASSERT_TRUE(asset.Load(path));
    const NavMesh& mesh = *asset.myResource;
    EXPECT_EQ(mesh.GetIslandBoundaries().size(), 2u);

    // Across the floor, in line with the block: the path turns round its corner and stays clear of it.
    const Vector3f start{-510, 0, 10};
    const Vector3f goal{490, 0, 10};
    std::vector<std::uint32_t> corridor;
    ASSERT_TRUE(mesh.FindPath(corridor, start, goal, FLT_MAX));
    std::vector<Vector3f> points;
    ASSERT_TRUE(mesh.StringPullPath(corridor.data(), corridor.size(), start, goal, points));
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points[1], (Vector3f{-200, 0, 200})) << "the block's near corner on the side the corridor passes";
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        length += (points[i] - points[i - 1]).Length();
        for (float t = 0.0f; t <= 1.0f; t += 0.01f)
        {
            const Vector3f p = points[i - 1] + (points[i] - points[i - 1]) * t;
            EXPECT_FALSE(p.x > -199.9f && p.x < 199.9f && p.z > -199.9f && p.z < 199.9f)
                << "inside the block at " << p.x << ", " << p.z;
        }
    }
    // Round the two corners the shortest way is 1,110 cm; where the block's edge lines up with the
    // floor's grid the funnel may follow the edge a cell further.
    const float shortest = (Vector3f{-200, 0, 200} - start).Length() + 400.0f + (goal - Vector3f{200, 0, 200}).Length();
    EXPECT_LE(length, shortest * 1.05f);

    // Nothing stands inside the block, and the platform stands apart.
    EXPECT_GT((mesh.ProjectPointXZ(Vector2f{0, 0}) - Vector3f{0, 0, 0}).Length(), 199.0f);
    corridor.clear();
    EXPECT_FALSE(mesh.FindPath(corridor, start, {1550, 200, 0}, FLT_MAX));
    EXPECT_EQ(mesh.ProjectPointXZ(Vector2f{1550, 0}).y, 200.0f);

    // A ray east across the floor meets both faces of the block and the floor's east edge; the
    // platform is another island's boundary.
    const int floorIsland = mesh.GetTriangles()[mesh.FindClosestTriangleIndex(start)].Island;
    std::vector<CommonUtilities::Vector4<float>> hits;
    ASSERT_TRUE(mesh.RaycastIslandBoundary({-500, 50}, {1, 0}, static_cast<std::uint32_t>(floorIsland), hits));
    ASSERT_EQ(hits.size(), 3u);
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_EQ(hits[0].x, -200.0f);
    EXPECT_EQ(hits[1].x, 200.0f);
    EXPECT_EQ(hits[2].x, 1000.0f);
    EXPECT_EQ(hits[2].z, 1.0f) << "the floor's edge faces out of the floor";
    EXPECT_EQ(hits[0].z, 1.0f) << "the block's west face faces out of the floor, into the block";
}

namespace
{
// What measuring every triangle in index order answers: the nearest eligible triangle, the first
// one met winning a tie. Within reach, only triangles whose bounding sphere grown by 10 cm holds
// the point are eligible.
const NavMeshTriangle* ScanNearest(const NavMesh& aMesh, const Vector3f& aPoint, int anIsland, bool aWithinReach)
{
    const NavMeshTriangle* best = nullptr;
    float bestDistance = FLT_MAX;
    for (const NavMeshTriangle& triangle : aMesh.GetTriangles())
    {
        if (anIsland >= 0 && triangle.Island != anIsland)
            continue;
        if (aWithinReach && (triangle.Centroid - aPoint).LengthSqr() > triangle.Radius * triangle.Radius + 100.0f)
            continue;
        const float distance =
            (ClosestPointOnTriangle(aPoint, aMesh.GetTriangleCorners(triangle)) - aPoint).LengthSqr();
        if (best == nullptr || distance < bestDistance)
        {
            best = &triangle;
            bestDistance = distance;
        }
    }
    return best;
}

std::string Describe(const NavMesh& aMesh, const NavMeshTriangle* aTriangle)
{
    return aTriangle ? "triangle " + std::to_string(aTriangle - aMesh.GetTriangles().data()) : std::string("none");
}
} // namespace

TEST(NavMeshContent, GroundSearchesOnTheLevelsAnswerAsAScanOfEveryTriangle)
{
    for (const char* level : {"NM_Level1", "NM_Level2", "NM_Level3"})
    {
        SCOPED_TRACE(level);
        const auto path = GeneratedDir / "NavMeshes" / (std::string(level) + ".bnm");
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is written by the content target; build it first.";
        NavMeshAsset asset;
        ASSERT_TRUE(asset.Load(path));
        const NavMesh& mesh = *asset.myResource;
        ASSERT_GT(mesh.GetTriangles().size(), 100u);
        int islands = 0;
        for (const NavMeshTriangle& triangle : mesh.GetTriangles())
            islands = std::max(islands, triangle.Island + 1);

        // Corners are shared by several triangles and edge midpoints by two: exact ties, at the
        // walker's feet and a little above. Then points over the whole level and past its edges, on
        // the ground, above, below and far above any floor.
        std::vector<Vector3f> points;
        const std::size_t stride = mesh.GetTriangles().size() / 150 + 1;
        for (std::size_t i = 0; i < mesh.GetTriangles().size(); i += stride)
        {
            const auto corners = mesh.GetTriangleCorners(mesh.GetTriangles()[i]);
            for (const float lift : {0.0f, 5.0f})
            {
                points.push_back(corners[0] + Vector3f{0, lift, 0});
                points.push_back((corners[1] + corners[2]) * 0.5f + Vector3f{0, lift, 0});
            }
            // At the edge of the triangle's reach, where the search's ground bound is tightest.
            const NavMeshTriangle& triangle = mesh.GetTriangles()[i];
            const float reach = std::sqrt(triangle.Radius * triangle.Radius + 100.0f) - 0.5f;
            for (int step = 0; step < 4; ++step)
            {
                const float angle = 0.7853982f + 1.5707964f * static_cast<float>(step);
                points.push_back(triangle.Centroid + Vector3f{std::cos(angle), 0, std::sin(angle)} * reach);
            }
        }
        std::mt19937 random(45);
        const Vector3f low = mesh.GetBoundsMin() - Vector3f{800, 300, 800};
        const Vector3f high = mesh.GetBoundsMax() + Vector3f{800, 300, 800};
        std::uniform_real_distribution<float> x(low.x, high.x), y(low.y, high.y), z(low.z, high.z);
        for (int i = 0; i < 400; ++i)
            points.push_back({x(random), y(random), z(random)});
        for (int i = 0; i < 200; ++i)
            points.push_back(mesh.ProjectPointXZ(Vector2f{x(random), z(random)}) + Vector3f{0, 8, 0});
        points.push_back({high.x + 50000, 0, high.z + 50000});
        points.push_back({low.x - 50000, high.y + 10000, low.z});

        int within = 0;
        for (const Vector3f& point : points)
        {
            const NavMeshTriangle* expected = ScanNearest(mesh, point, -1, true);
            within += expected != nullptr;
            ASSERT_EQ(mesh.FindTriangleAt(point), expected) << "FindTriangleAt(" << point.x << ", " << point.y << ", "
                                                            << point.z << "): " << Describe(mesh, expected);
            // The island the point stands on, the first and the last.
            std::set<int> someIslands{0, islands - 1};
            if (expected)
                someIslands.insert(expected->Island);
            for (const int island : someIslands)
            {
                const NavMeshTriangle* inIsland = ScanNearest(mesh, point, island, true);
                ASSERT_EQ(mesh.FindTriangleAtInIsland(point, island), inIsland)
                    << "island " << island << " at (" << point.x << ", " << point.y << ", " << point.z
                    << "): " << Describe(mesh, inIsland);
                const NavMeshTriangle* closest = ScanNearest(mesh, point, island, false);
                ASSERT_EQ(mesh.FindClosestTriangleInIsland(point, island), closest)
                    << "island " << island << " at (" << point.x << ", " << point.y << ", " << point.z
                    << "): " << Describe(mesh, closest);
            }
            EXPECT_EQ(mesh.FindTriangleAtInIsland(point, islands), nullptr);
            EXPECT_EQ(mesh.FindClosestTriangleInIsland(point, -7), nullptr);
        }
        // The table reached both answers: points on the ground and points off the mesh.
        EXPECT_GT(within, 300);
        EXPECT_LT(within, static_cast<int>(points.size()) - 300);
    }
}
