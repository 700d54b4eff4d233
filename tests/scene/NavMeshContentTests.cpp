// The nav mesh the content tool writes for the record-kind test level, as enemies would use it.

#include "scene/NavMeshAsset.h"
#include "scene/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;

namespace
{
const std::filesystem::path GeneratedDir = std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / ".." / "Assets" / "Generated";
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
            EXPECT_FALSE(p.x > -199.9f && p.x < 199.9f && p.z > -199.9f && p.z < 199.9f) << "inside the block at " << p.x << ", " << p.z;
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
