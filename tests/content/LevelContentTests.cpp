// The content the levels start and pick up with: each level's intro camera sequence loads, in the
// world, and ends behind the player's start looking along the way; the pickups' sequences follow
// the player (relative to the object tagged "Player").

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/CameraSequenceAsset.h"

namespace
{
const std::filesystem::path ourSequences = std::filesystem::path(VIMO_ASSETS_DIR) / "CameraSequences";

TEST(LevelContent, EachIntroSequenceLoadsInTheWorldAndEndsBehindTheStart)
{
    // The three levels' players start at (0, 0, 200) and set off along +z.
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
