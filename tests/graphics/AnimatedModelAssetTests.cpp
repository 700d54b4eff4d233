/*
 * Checks how AnimatedModelAsset loads binary mesh files. SkinnedQuad builds a valid skinned mesh,
 * and each test alters a copy, turns it into bytes with MeshFile::Write, writes those bytes to a
 * scratch folder and loads them while capturing the log. The tests check that the file's fields
 * reach the model's mesh data and skeleton, and that a missing skeleton is only a warning. They
 * also check that bad content, a wrong header, a truncated file or a failed reload yields no new
 * model, and which file names the asset accepts. A last test pins MeshVertex's size and field
 * offsets.
 */
#include "assets/BinaryTestSupport.h"

#include "assets/MeshFile.h"
#include "graphics/AnimatedModel.h"
#include "graphics/assets/AnimatedModelAsset.h"

#include <gtest/gtest.h>

namespace
{
std::string MeshFileBytes(const BinaryMeshFileContents& aContents)
{
    return MeshFile::Write(aContents);
}

// Row-vector translation: the offset sits in elements 12 to 14, the last row.
std::array<float, 16> Translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// A quad of four vertices in two submeshes, skinned to a static root and a chain of two bones.
BinaryMeshFileContents SkinnedQuad()
{
    BinaryMeshFileContents contents;
    // A log entry stored in the file; the load is expected to print its text followed by the
    // file's path.
    contents.Log = {{2, "Quad has no second uv set"}};
    contents.Name = "SK_Quad";
    contents.BoundingSphere = {0.5f, 0.5f, 0.0f, 0.75f};
    contents.BoundingBox = {0, 0, 0, 1, 1, 0};
    // The five values are read back as first value, start index, third value, index count and
    // material index. Top draws indices 0 to 2 with material 0, and Bottom draws indices 3 to 5
    // with material 1.
    contents.Submeshes = {{"Top", {7, 0, 9, 3, 0}}, {"Bottom", {0, 3, 0, 3, 1}}};
    for (int i = 0; i < 4; ++i)
    {
        const float f = static_cast<float>(i);
        BinaryMeshVertex vertex;
        vertex.Position = {f, f * 2, f * 3};
        vertex.Color = {0.1f * f, 0.2f, 0.3f, 1.0f};
        // The first slot takes i % 3, so vertices use joints 0, 1, 2, 0, all within the three
        // joints below.
        vertex.JointIndices = {static_cast<std::uint32_t>(i % 3), 1, 2, 0};
        vertex.SkinWeights = {0.5f, 0.25f, 0.25f, 0.0f};
        vertex.UV = {f / 4, 1 - f / 4};
        vertex.Normal = {0, 0, -1};
        vertex.Tangent = {1, 0, 0};
        contents.Vertices.push_back(vertex);
    }
    contents.Indices = {0, 1, 2, 0, 2, 3};
    contents.DataBlocks = {{"Extra", {1, 2, 3}}};
    // Every parent is an earlier joint, or −1 for the root, as the refusal cases below require.
    contents.Joints = {
        {"Root", -1, Translation(0, 0, 0)}, {"Hip", 0, Translation(0, -50, 0)}, {"Knee", 1, Translation(0, -25, 0)}};
    contents.JointMap = {{"Root", 0}, {"Hip", 1}, {"Knee", 2}};
    return contents;
}

struct AnimatedModelAssetTest : ::testing::Test
{
    std::filesystem::path WriteFile(const std::string& aName, const std::string& someBytes)
    {
        return myFolder.Write(aName, someBytes);
    }

    // Loads the bytes as SK_Test.bm; the log of the load is kept in myLog.
    bool Load(AnimatedModelAsset& anAsset, const std::string& someBytes)
    {
        // Each load writes to the same file name, so every log message names the same path.
        myPath = WriteFile("SK_Test.bm", someBytes);
        // The capture is made just before the load and read just after it, so myLog holds only
        // this load's text.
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

TEST_F(AnimatedModelAssetTest, SkinnedModelRoundTripsIntoTheRendererRecords)
{
    const BinaryMeshFileContents written = SkinnedQuad();
    AnimatedModelAsset asset;
    ASSERT_TRUE(Load(asset, MeshFileBytes(written))) << myLog;
    EXPECT_NE(myLog.find("Quad has no second uv set File: '" + myPath.string() + "'."), std::string::npos) << myLog;
    EXPECT_EQ(myLog.find("has no bones"), std::string::npos);
    ASSERT_NE(asset.myResource, nullptr);
    const AnimatedModel& model = *asset.myResource;

    EXPECT_EQ(model.GetName(), "SK_Quad");
    EXPECT_EQ(model.GetBoundingSphere().myCenter, (CommonUtilities::Vector3<float>{0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(model.GetBoundingSphere().myRadius, 0.75f);
    EXPECT_EQ(model.GetBounds().myValues, written.BoundingBox);

    const MeshData& mesh = model.GetMeshData();
    ASSERT_EQ(mesh.GetSubmeshes().size(), 2u);
    const Submesh& top = mesh.GetSubmeshes()[0];
    EXPECT_EQ(top.myFirstValue, 7u);
    EXPECT_EQ(top.myStartIndex, 0u);
    EXPECT_EQ(top.myThirdValue, 9u);
    EXPECT_EQ(top.myIndexCount, 3u);
    EXPECT_EQ(top.myMaterialIndex, 0u);
    EXPECT_EQ(mesh.GetSubmeshes()[1].myStartIndex, 3u);
    EXPECT_EQ(mesh.GetSubmeshes()[1].myMaterialIndex, 1u);
    EXPECT_EQ(mesh.GetIndices(), written.Indices);

    ASSERT_EQ(mesh.GetVertices().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const BinaryMeshVertex& from = written.Vertices[i];
        const MeshVertex& to = mesh.GetVertices()[i];
        EXPECT_EQ(to.myPosition,
                  (CommonUtilities::Vector4<float>{from.Position[0], from.Position[1], from.Position[2], 1.0f}));
        EXPECT_EQ(to.myColor,
                  (CommonUtilities::Vector4<float>{from.Color[0], from.Color[1], from.Color[2], from.Color[3]}));
        EXPECT_EQ(to.myJointIds, (CommonUtilities::Vector4<unsigned int>{from.JointIndices[0], from.JointIndices[1],
                                                                         from.JointIndices[2], from.JointIndices[3]}));
        EXPECT_EQ(to.mySkinWeights, (CommonUtilities::Vector4<float>{0.5f, 0.25f, 0.25f, 0.0f}));
        EXPECT_EQ(to.myUV0, (CommonUtilities::Vector2<float>{from.UV[0], from.UV[1]}));
        // The file carries a single UV set, so the second one comes out zero.
        EXPECT_EQ(to.myUV1, (CommonUtilities::Vector2<float>{0.0f, 0.0f}));
        EXPECT_EQ(to.myNormal, (CommonUtilities::Vector3<float>{0, 0, -1}));
        EXPECT_EQ(to.myTangent, (CommonUtilities::Vector3<float>{1, 0, 0}));
    }
    EXPECT_FALSE(mesh.myVertexBuffer.IsValid()) << "GPU buffers are made on first draw";

    const Skeleton& skeleton = model.GetSkeleton();
    ASSERT_EQ(skeleton.myJoints.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(skeleton.myJoints[i].myName, written.Joints[i].Name);
        EXPECT_EQ(skeleton.myJoints[i].myParent, written.Joints[i].Parent);
        EXPECT_EQ(skeleton.myJoints[i].myBindPoseInverse.myData, written.Joints[i].BindPoseInverse);
        // The load does not fill in children from parent indices; every joint's child list stays
        // empty.
        EXPECT_TRUE(skeleton.myJoints[i].myChildren.empty());
    }
    EXPECT_EQ(skeleton.myJointNameToIndex, written.JointMap);
}

TEST_F(AnimatedModelAssetTest, ModelWithoutBonesLoadsWithAWarning)
{
    BinaryMeshFileContents noJoints = SkinnedQuad();
    noJoints.Joints.clear();
    noJoints.JointMap.clear();
    for (BinaryMeshVertex& vertex : noJoints.Vertices)
        vertex.JointIndices = {0, 0, 0, 0};
    BinaryMeshFileContents noMap = SkinnedQuad();
    noMap.JointMap.clear();

    for (const BinaryMeshFileContents& contents : {noJoints, noMap})
    {
        AnimatedModelAsset asset;
        ASSERT_TRUE(Load(asset, MeshFileBytes(contents))) << myLog;
        EXPECT_NE(myLog.find("Animated Model has no bones! Model will not be visible! File '" + myPath.string() + "'."),
                  std::string::npos)
            << myLog;
        // The joint count still follows the file: 0 for the first case and 3 for the second, which
        // keeps its joints.
        EXPECT_EQ(asset.myResource->GetSkeleton().myJoints.size(), contents.Joints.size());
    }
}

TEST_F(AnimatedModelAssetTest, ModelsTheRendererCannotUseAreRefused)
{
    struct Case
    {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so the cases can sit in a
        // const array.
        void (*damage)(BinaryMeshFileContents&);
        const char* message;
    };
    const Case cases[] = {
        {"no submeshes", [](BinaryMeshFileContents& c) { c.Submeshes.clear(); }, "The mesh has no submeshes."},
        {"no vertices", [](BinaryMeshFileContents& c) { c.Vertices.clear(); }, "The mesh has no vertices."},
        {"index past the vertices", [](BinaryMeshFileContents& c) { c.Indices[4] = 4; },
         "Index 4 is 4 but the mesh has 4 vertices."},
        {"submesh past the indices", [](BinaryMeshFileContents& c) { c.Submeshes[1].Values[3] = 4; },
         "Submesh 1 draws indices 3 to 7 but the mesh has 6 indices."},
        {"submesh start near the top of the range",
         [](BinaryMeshFileContents& c) { c.Submeshes[0].Values[1] = 0xFFFFFFFFu; },
         "Submesh 0 draws indices 4294967295 to 4294967298 but the mesh has 6 indices."},
        {"too many joints",
         [](BinaryMeshFileContents& c) {
             // Extra joints are added until there are 129, one past the limit. Each has parent 0,
             // so only the count is wrong.
             while (c.Joints.size() < 129)
                 c.Joints.push_back({"Extra", 0, Translation(0, 0, 0)});
         },
         "The skeleton has 129 joints; at most 128 are supported."},
        {"parent after its child", [](BinaryMeshFileContents& c) { c.Joints[1].Parent = 2; },
         "Joint 1 'Hip' has parent 2, which is not an earlier joint."},
        {"joint its own parent", [](BinaryMeshFileContents& c) { c.Joints[2].Parent = 2; },
         "Joint 2 'Knee' has parent 2, which is not an earlier joint."},
        {"negative parent other than -1", [](BinaryMeshFileContents& c) { c.Joints[2].Parent = -2; },
         "Joint 2 'Knee' has parent -2, which is not an earlier joint."},
        {"map entry past the joints", [](BinaryMeshFileContents& c) { c.JointMap["Toe"] = 3; },
         "Joint map entry 'Toe' points at joint 3 but the skeleton has 3 joints."},
        {"vertex joint past the animation buffer",
         [](BinaryMeshFileContents& c) { c.Vertices[3].JointIndices[2] = 128; },
         "Vertex 3 is skinned to joint 128; joint indices stop at 127."},
    };
    for (const Case& c : cases)
    {
        BinaryMeshFileContents contents = SkinnedQuad();
        // Each case damages a fresh copy, so every case breaks exactly one rule.
        c.damage(contents);
        AnimatedModelAsset asset;
        EXPECT_FALSE(Load(asset, MeshFileBytes(contents))) << c.name;
        EXPECT_EQ(asset.myResource, nullptr) << c.name;
        EXPECT_NE(myLog.find("Failed to load Animated Model from file '" + myPath.string() + "'! " + c.message),
                  std::string::npos)
            << c.name << "\n"
            << myLog;
    }

    // 128 joints is the limit, not past it; unused animation-buffer slots may be skinned to.
    BinaryMeshFileContents full = SkinnedQuad();
    // Exactly 128 joints, all the extras named "Extra" and absent from the joint map, and a vertex
    // skinned to index 127 still load.
    while (full.Joints.size() < 128)
        full.Joints.push_back({"Extra", 0, Translation(0, 0, 0)});
    full.Vertices[0].JointIndices = {127, 0, 0, 0};
    AnimatedModelAsset asset;
    EXPECT_TRUE(Load(asset, MeshFileBytes(full))) << myLog;
}

TEST_F(AnimatedModelAssetTest, WrongKindAndVersionAreRefused)
{
    const BinaryMeshFileContents contents = SkinnedQuad();
    AnimatedModelAsset asset;
    // BinaryTest::Bytes puts a hand-made header in front of the contents, so the kind and the
    // version can each be wrong on their own.
    EXPECT_FALSE(Load(asset, BinaryTest::Bytes(FileHeader{"ANIM", "0.4.1"}, contents)));
    EXPECT_NE(myLog.find("Header type 'ANIM' of file '" + myPath.string() +
                         "' did not match BinaryMeshFileHeader type 'MESH'! Did you attempt to load the wrong file?"),
              std::string::npos)
        << myLog;
    EXPECT_FALSE(Load(asset, BinaryTest::Bytes(FileHeader{"MESH", "0.4.0"}, contents)));
    EXPECT_NE(myLog.find("Header version '0.4.0' of file '" + myPath.string() +
                         "' did not match BinaryMeshFileHeader version '0.4.1'!"),
              std::string::npos)
        << myLog;
}

TEST_F(AnimatedModelAssetTest, TruncatedFilesAreCleanErrors)
{
    const std::string bytes = MeshFileBytes(SkinnedQuad());
    // Cuts shorter than the header fail while reading the header. Only cuts at or past it reach
    // the contents and log the message counted below.
    const std::size_t headerSize = BinaryTest::Bytes(MakeFileHeader(BinaryMeshFileHeader)).size();
    BinaryTest::LogCapture log;
    std::size_t contentsFailures = 0;
    // Every third length, from an empty file up to just short of the whole file.
    for (std::size_t length = 0; length < bytes.size(); length += 3)
    {
        const auto path = WriteFile("SK_Cut" + std::to_string(length) + ".bm", bytes.substr(0, length));
        AnimatedModelAsset asset;
        ASSERT_FALSE(asset.Load(path)) << "cut at " << length;
        EXPECT_EQ(asset.myResource, nullptr);
        contentsFailures += length >= headerSize ? 1 : 0;
    }
    const std::string text = log.Text();
    std::size_t found = 0;
    const std::string needle = "Failed to deserialize BinaryMeshFileContents from file '";
    // Counts the occurrences of needle, each search starting one past the previous hit.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++found;
    EXPECT_EQ(found, contentsFailures);
    // At least one cut ends the read past the end of the stream, and its exception text is logged.
    EXPECT_NE(text.find("Exception: 'Failed to read from stream! Reader failed to read!'."), std::string::npos);
}

TEST_F(AnimatedModelAssetTest, SecondLoadReplacesTheModel)
{
    AnimatedModelAsset asset;
    ASSERT_TRUE(Load(asset, MeshFileBytes(SkinnedQuad())));
    BinaryMeshFileContents renamed = SkinnedQuad();
    renamed.Name = "SK_Other";
    ASSERT_TRUE(Load(asset, MeshFileBytes(renamed)));
    EXPECT_EQ(asset.myResource->GetName(), "SK_Other");

    // A failed load keeps what the asset had.
    const AnimatedModel* second = asset.myResource.get();
    EXPECT_FALSE(Load(asset, "garbage"));
    EXPECT_EQ(asset.myResource.get(), second);
}

TEST(AnimatedModelAssetNames, OnlySkinnedMeshNamesPass)
{
    AnimatedModelAsset asset;
    // The "SK_" prefix is case-sensitive. The folder and the rest of the name may be anything,
    // even empty.
    EXPECT_TRUE(asset.ValidatePath("Characters/SK_Player.bm"));
    EXPECT_TRUE(asset.ValidatePath("SK_.bm"));
    EXPECT_FALSE(asset.ValidatePath("sk_Player.bm"));
    EXPECT_FALSE(asset.ValidatePath("SM_Rock.bm"));
    EXPECT_FALSE(asset.ValidatePath("Player.bm"));
}

TEST(MeshVertexLayout, MatchesTheMeshInputLayout)
{
    // 16 + 16 + 16 + 16 + 8 + 8 + 12 + 12 bytes, in input-layout order.
    EXPECT_EQ(sizeof(MeshVertex), 104u);
    // myPosition is a 16-byte Vector4 at offset 0, so myColor starts at 16.
    EXPECT_EQ(offsetof(MeshVertex, myColor), 16u);
    // Colour (16) and joint ids (16) put the skin weights at 48.
    EXPECT_EQ(offsetof(MeshVertex, mySkinWeights), 48u);
    // Weights (16) put UV0 at 64 and UV1 at 72.
    EXPECT_EQ(offsetof(MeshVertex, myUV1), 72u);
    // The file vertex: position 12, colour 16, joints 16, weights 16, one UV 8, normal 12 and
    // tangent 12 bytes, 92 in all.
    EXPECT_EQ(sizeof(BinaryMeshVertex), 92u);
}
