/*
 * Checks how StaticModelAsset turns a binary mesh file into a Model. Each test builds
 * BinaryMeshFileContents and serialises it with MeshFile::Write. The fixture's Load then writes
 * those bytes to a scratch file, loads it and keeps the captured log for failure messages. A good
 * file must carry its name, bounds, submeshes, indices, vertices and data blocks into the asset. A
 * file whose geometry cannot be drawn, or whose bytes cannot be read, must fail and leave the
 * model from the earlier load in place.
 */
#include "assets/BinaryTestSupport.h"

#include "assets/MeshFile.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"

#include <gtest/gtest.h>

namespace
{
// Two triangles in two submeshes, with a skeleton the static loader must ignore.
BinaryMeshFileContents SkinnedTwoTriangles()
{
    BinaryMeshFileContents contents;
    contents.Log = {{3, "Rock was built without lightmap uvs"}};
    contents.Name = "SM_Rock";
    contents.BoundingSphere = {1.0f, 2.0f, 3.0f, 4.0f};
    contents.BoundingBox = {-1, -2, -3, 1, 2, 3};
    // The tests below read value 1 as the start index, value 3 as the index count and value 4 as
    // the material index, so A covers indices 0 to 2 with material 0 and B covers 3 to 5 with
    // material 2; values 0 and 2 come back as myFirstValue and myThirdValue.
    contents.Submeshes = {{"A", {5, 0, 6, 3, 0}}, {"B", {0, 3, 0, 3, 2}}};
    for (int i = 0; i < 4; ++i)
    {
        const float f = static_cast<float>(i);
        BinaryMeshVertex vertex;
        vertex.Position = {f, -f, 2 * f};
        vertex.Color = {0.25f, 0.5f, 0.75f, 1.0f};
        // The last joint id is the vertex number, so every vertex differs and a reordering would
        // show in the per-vertex comparison.
        vertex.JointIndices = {3, 2, 1, static_cast<std::uint32_t>(i)};
        vertex.SkinWeights = {0.7f, 0.3f, 0.0f, 0.0f};
        vertex.UV = {f / 3, 1 - f / 3};
        vertex.Normal = {0, 1, 0};
        vertex.Tangent = {0, 0, 1};
        contents.Vertices.push_back(vertex);
    }
    contents.Indices = {0, 1, 2, 2, 1, 3};
    contents.DataBlocks = {{"First", {1, 2}}, {"Second", {9}}};
    contents.Joints = {{"Root", -1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    contents.JointMap = {{"Root", 0}};
    return contents;
}

struct StaticModelAssetTest : ::testing::Test
{
    // Every call writes to the same file name unless aFileName differs, so myPath and myLog always
    // describe the latest load; the capture lives only around Load, so myLog holds just that
    // load's output. The default name starts with SM_, the prefix ValidatePath accepts.
    bool Load(StaticModelAsset& anAsset, const std::string& someBytes, const std::string& aFileName = "SM_Test.bm")
    {
        myPath = myFolder.Write(aFileName, someBytes);
        BinaryTest::LogCapture capture;
        const bool loaded = anAsset.Load(myPath);
        myLog = capture.Text();
        return loaded;
    }

    BinaryTest::ScratchFolder myFolder;
    std::filesystem::path myPath;
    std::string myLog;
};
} // namespace

TEST_F(StaticModelAssetTest, ASkinnedFileLoadsAsAStaticModelWithItsVerticesCarriedOver)
{
    const BinaryMeshFileContents written = SkinnedTwoTriangles();
    StaticModelAsset asset;
    ASSERT_TRUE(Load(asset, MeshFile::Write(written))) << myLog;
    // The text of the file's log entry must show up in the log captured during the load.
    EXPECT_NE(myLog.find("Rock was built without lightmap uvs"), std::string::npos) << myLog;
    ASSERT_NE(asset.myResource, nullptr);
    const Model& model = *asset.myResource;
    EXPECT_EQ(model.GetName(), "SM_Rock");
    EXPECT_EQ(model.GetBounds().myValues, written.BoundingBox);
    EXPECT_EQ(model.GetBoundingSphere().myCenter, (CommonUtilities::Vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(model.GetBoundingSphere().myRadius, 4.0f);

    const MeshData& mesh = model.GetMeshData();
    ASSERT_EQ(mesh.GetSubmeshes().size(), 2u);
    EXPECT_EQ(mesh.GetSubmeshes()[0].myFirstValue, 5u);
    EXPECT_EQ(mesh.GetSubmeshes()[0].myThirdValue, 6u);
    EXPECT_EQ(mesh.GetSubmeshes()[1].myStartIndex, 3u);
    EXPECT_EQ(mesh.GetSubmeshes()[1].myIndexCount, 3u);
    EXPECT_EQ(mesh.GetSubmeshes()[1].myMaterialIndex, 2u);
    EXPECT_EQ(mesh.GetIndices(), written.Indices);
    ASSERT_EQ(mesh.GetVertices().size(), written.Vertices.size());
    for (std::size_t i = 0; i < written.Vertices.size(); ++i)
    {
        const BinaryMeshVertex& from = written.Vertices[i];
        const MeshVertex& to = mesh.GetVertices()[i];
        // File positions are three floats; the model stores them as a Vector4 with w set to 1.
        EXPECT_EQ(to.myPosition,
                  (CommonUtilities::Vector4<float>{from.Position[0], from.Position[1], from.Position[2], 1.0f}));
        // Joint ids and skin weights are copied as written, even by the static loader.
        EXPECT_EQ(to.myJointIds, (CommonUtilities::Vector4<unsigned int>{3, 2, 1, static_cast<unsigned>(i)}));
        EXPECT_EQ(to.mySkinWeights, (CommonUtilities::Vector4<float>{0.7f, 0.3f, 0.0f, 0.0f}));
        EXPECT_EQ(to.myUV0, (CommonUtilities::Vector2<float>{from.UV[0], from.UV[1]}));
        // The file has a single uv set, so the second one stays zero.
        EXPECT_EQ(to.myUV1, (CommonUtilities::Vector2<float>{0.0f, 0.0f}));
        EXPECT_EQ(to.myNormal, (CommonUtilities::Vector3<float>{0, 1, 0}));
        EXPECT_EQ(to.myTangent, (CommonUtilities::Vector3<float>{0, 0, 1}));
    }
    EXPECT_FALSE(mesh.myVertexBuffer.IsValid()) << "GPU buffers are made on first draw";
    // Data blocks keep their order and lose their names.
    EXPECT_EQ(asset.myDataBlocks, (std::vector<std::vector<std::uint8_t>>{{1, 2}, {9}}));
}

TEST_F(StaticModelAssetTest, GeometryTheRendererCannotDrawIsRefusedAndTheOldModelKept)
{
    StaticModelAsset asset;
    ASSERT_TRUE(Load(asset, MeshFile::Write(SkinnedTwoTriangles())));
    const Model* first = asset.myResource.get();

    BinaryMeshFileContents noSubmesh = SkinnedTwoTriangles();
    // Three broken variants of the good file: no submesh at all; an index of 4 with only vertices
    // 0 to 3; submesh B starting at index 3 with a count of 4, which asks for indices 3 to 6 of
    // only six.
    noSubmesh.Submeshes.clear();
    BinaryMeshFileContents indexPastVertices = SkinnedTwoTriangles();
    indexPastVertices.Indices[4] = 4;
    BinaryMeshFileContents rangePastIndices = SkinnedTwoTriangles();
    rangePastIndices.Submeshes[1].Values[3] = 4;
    for (const BinaryMeshFileContents* contents : {&noSubmesh, &indexPastVertices, &rangePastIndices})
    {
        EXPECT_FALSE(Load(asset, MeshFile::Write(*contents)));
        EXPECT_NE(myLog.find("Failed to load Static Model from file '" + myPath.string() + "'!"), std::string::npos)
            << myLog;
        // A refused load must leave asset.myResource pointing at the model from the first load.
        EXPECT_EQ(asset.myResource.get(), first);
    }
    // The shared reader's refusals reach the static loader too.
    EXPECT_FALSE(Load(asset, "garbage"));
    EXPECT_EQ(asset.myResource.get(), first);
}

TEST(StaticModelAssetNames, OnlyStaticMeshNamesPass)
{
    StaticModelAsset asset;
    // The rule looks at the file name rather than the folder, is case sensitive, and needs the SM_
    // prefix at the very start with its underscore; SM_ with nothing after it passes, even without
    // the .bm extension.
    EXPECT_TRUE(asset.ValidatePath("Props/SM_Rock.bm"));
    EXPECT_TRUE(asset.ValidatePath("SM_"));
    EXPECT_FALSE(asset.ValidatePath("sm_Rock.bm"));
    EXPECT_FALSE(asset.ValidatePath("SK_Rock.bm"));
    EXPECT_FALSE(asset.ValidatePath("Rock_SM_.bm"));
    EXPECT_FALSE(asset.ValidatePath("SM"));
}
