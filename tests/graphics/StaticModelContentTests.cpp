// The static models the content tool writes.

#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
using Vec3 = CommonUtilities::Vector3<float>;

// Standard cross product, used below to get a triangle's face direction from two of its edges.
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

TEST(StaticModelContent, CubeIsAUnitCubeWithOutwardFacesNormalsAndTangents)
{
    // The cube is looked up two folders above VIMO_TEST_DATA_DIR, under Assets/Generated/Models.
    const auto path =
        std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / ".." / "Assets" / "Generated" / "Models" / "SM_Cube.bm";
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is written by the content target; build it first.";
    StaticModelAsset cube;
    ASSERT_TRUE(cube.ValidatePath(path));
    ASSERT_TRUE(cube.Load(path));
    const MeshData& mesh = cube.myResource->GetMeshData();
    EXPECT_EQ(cube.myResource->GetName(), "SM_Cube");
    // 24 vertices are six faces of four corners each, so faces share no corners and each keeps its
    // own normal; 36 indices are two triangles per face.
    ASSERT_EQ(mesh.GetVertices().size(), 24u);
    ASSERT_EQ(mesh.GetIndices().size(), 36u);
    ASSERT_EQ(mesh.GetSubmeshes().size(), 1u);
    EXPECT_EQ(mesh.GetSubmeshes()[0].myIndexCount, 36u);

    for (const MeshVertex& vertex : mesh.GetVertices())
    {
        const Vec3 position{vertex.myPosition.x, vertex.myPosition.y, vertex.myPosition.z};
        for (float coordinate : {position.x, position.y, position.z})
            EXPECT_EQ(std::abs(coordinate), 0.5f);
        EXPECT_FLOAT_EQ(Dot(vertex.myNormal, vertex.myNormal), 1.0f);
        // A normal that points out of its face, such as (0, 0, 1) on the z = 0.5 face, gives 0.5
        // here; an inward normal would give -0.5.
        EXPECT_FLOAT_EQ(Dot(vertex.myNormal, position), 0.5f) << "normals point out of their face";
        EXPECT_FLOAT_EQ(Dot(vertex.myTangent, vertex.myTangent), 1.0f);
        EXPECT_EQ(Dot(vertex.myTangent, vertex.myNormal), 0.0f);
        EXPECT_TRUE(vertex.myUV0.x >= 0.0f && vertex.myUV0.x <= 1.0f && vertex.myUV0.y >= 0.0f &&
                    vertex.myUV0.y <= 1.0f);
    }
    // Direct3D's front faces are clockwise in a left-handed world: (b - a) x (c - a) points out.
    for (std::size_t i = 0; i < mesh.GetIndices().size(); i += 3)
    {
        const MeshVertex& a = mesh.GetVertices()[mesh.GetIndices()[i]];
        const MeshVertex& b = mesh.GetVertices()[mesh.GetIndices()[i + 1]];
        const MeshVertex& c = mesh.GetVertices()[mesh.GetIndices()[i + 2]];
        const Vec3 ab{b.myPosition.x - a.myPosition.x, b.myPosition.y - a.myPosition.y,
                      b.myPosition.z - a.myPosition.z};
        const Vec3 ac{c.myPosition.x - a.myPosition.x, c.myPosition.y - a.myPosition.y,
                      c.myPosition.z - a.myPosition.z};
        // A positive dot means the triangle's face direction agrees with its normal, so the
        // winding matches the front-face rule above.
        EXPECT_GT(Dot(Cross(ab, ac), a.myNormal), 0.0f) << "triangle " << i / 3;
        // A tangent runs along increasing u.
        const float du = b.myUV0.x - a.myUV0.x;
        if (du != 0.0f)
        {
            // Going from a to b, the edge's projection on the tangent and the change in u must
            // share a sign. Edges with no change in u would give 0 and are skipped.
            EXPECT_GT(Dot(ab, a.myTangent) * du, 0.0f) << "triangle " << i / 3;
        }
    }
}
