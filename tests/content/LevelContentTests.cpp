// The content the levels start and pick up with: each level's intro camera sequence loads, in the
// world, and ends behind the player's start looking along the way; the pickups' sequences follow
// the player (relative to the object tagged "Player"); every compiled block faces outward as the
// engine's own cube does.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/CameraSequenceAsset.h"
#include "assets/MeshFile.h"

namespace
{
const std::filesystem::path ourSequences = std::filesystem::path(VIMO_ASSETS_DIR) / "CameraSequences";
const std::filesystem::path ourModels = std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Models";

// Triangles whose corners turn so that (b - a) x (c - a) points along their vertices' normals: the
// engine's front faces (clockwise on screen in its left-handed world); the others are culled.
std::size_t CountFrontFacing(const BinaryMeshFileContents& aMesh)
{
    std::size_t count = 0;
    for (std::size_t first = 0; first + 2 < aMesh.Indices.size(); first += 3)
    {
        const auto& a = aMesh.Vertices[aMesh.Indices[first]];
        const auto& b = aMesh.Vertices[aMesh.Indices[first + 1]];
        const auto& c = aMesh.Vertices[aMesh.Indices[first + 2]];
        std::array<float, 3> ab{}, ac{}, normal{};
        for (int axis = 0; axis < 3; ++axis)
        {
            ab[axis] = b.Position[axis] - a.Position[axis];
            ac[axis] = c.Position[axis] - a.Position[axis];
            normal[axis] = a.Normal[axis] + b.Normal[axis] + c.Normal[axis];
        }
        const std::array<float, 3> turn = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                           ab[0] * ac[1] - ab[1] * ac[0]};
        if (turn[0] * normal[0] + turn[1] * normal[1] + turn[2] * normal[2] > 0.0f)
            ++count;
    }
    return count;
}

TEST(LevelContent, EveryCompiledBlockIsWoundAsTheEngineCullsLikeTheCube)
{
    BinaryMeshFileContents cube;
    ASSERT_TRUE(MeshFile::Read(ourModels / "SM_Cube.bm", cube));
    ASSERT_EQ(cube.Indices.size(), 36u);
    EXPECT_EQ(CountFrontFacing(cube), 12u) << "SM_Cube";

    std::vector<std::filesystem::path> compiled;
    for (const auto& entry : std::filesystem::directory_iterator(ourModels))
    {
        if (entry.path().filename().string().find("_Geo_") != std::string::npos)
            compiled.push_back(entry.path());
    }
    // The main menu's backdrop, the three levels and the gyms.
    EXPECT_GE(compiled.size(), 11u);
    for (const std::filesystem::path& path : compiled)
    {
        BinaryMeshFileContents mesh;
        ASSERT_TRUE(MeshFile::Read(path, mesh)) << path;
        ASSERT_FALSE(mesh.Indices.empty()) << path;
        EXPECT_EQ(CountFrontFacing(mesh), mesh.Indices.size() / 3) << path.filename() << " has inward faces";
    }
}

TEST(LevelContent, EachIntroSequenceLoadsInTheWorldAndEndsBehindTheStart)
{
    // The three levels' players start at (0, 0, 200) and set off along +z; each intro flies its own
    // level from far along the route back to the start, looking at the player.
    std::vector<std::array<float, 3>> starts;
    for (const char* name : {"CSQ_Level1_Intro", "CSQ_Level2_Intro", "CSQ_Level3_Intro"})
    {
        CameraSequenceAsset asset;
        ASSERT_TRUE(asset.Load(ourSequences / (std::string(name) + ".json"))) << name;
        const CameraSequence* sequence = asset.GetSequence();
        ASSERT_NE(sequence, nullptr) << name;
        EXPECT_EQ(sequence->mySequenceType, 0) << name << " is in world space";
        ASSERT_GE(sequence->myKeyFrames.size(), 2u) << name;
        const CameraKeyFrame& last = sequence->myKeyFrames.back();
        EXPECT_LT(last.myPosition.z, 200.0f) << name << " ends behind the start";
        EXPECT_GT(last.myPosition.y, 0.0f) << name << " ends above the ground";
        EXPECT_GT(last.myTime, sequence->myKeyFrames.front().myTime) << name;
        EXPECT_EQ(sequence->myFocusType, 1) << name;
        EXPECT_EQ(sequence->myLookAtObject, "Player") << name;
        const CameraKeyFrame& first = sequence->myKeyFrames.front();
        EXPECT_GT(first.myPosition.z, 8000.0f) << name << " starts far along the route";
        EXPECT_GT(first.myPosition.y, 1000.0f) << name << " starts above the level";
        for (const std::array<float, 3>& other : starts)
            EXPECT_NE(other, (std::array<float, 3>{first.myPosition.x, first.myPosition.y, first.myPosition.z}))
                << name;
        starts.push_back({first.myPosition.x, first.myPosition.y, first.myPosition.z});
    }
}

TEST(LevelContent, ThePickupSequencesFollowThePlayer)
{
    for (const char* name : {"CSQ_Pickup_01", "CSQ_Pickup_02", "CSQ_Pickup_03", "CSQ_FinalPickup"})
    {
        CameraSequenceAsset asset;
        ASSERT_TRUE(asset.Load(ourSequences / (std::string(name) + ".json"))) << name;
        ASSERT_NE(asset.GetSequence(), nullptr) << name;
        EXPECT_EQ(asset.GetSequence()->mySequenceType, 1) << name;
        EXPECT_EQ(asset.GetSequence()->myReferenceObject, "Player") << name;
        EXPECT_FALSE(asset.GetSequence()->myKeyFrames.empty()) << name;
    }
}
} // namespace
