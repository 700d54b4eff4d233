// The skinned model, its clip and the animation-events files the content tool writes.

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AnimationEventsAsset.h"
#include "graphics/AnimatedModel.h"
#include "graphics/assets/AnimatedModelAsset.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Generated content lives outside the test data, two levels above its parent folder, and the path
// is built once when the test binary starts.
const std::filesystem::path GeneratedDir =
    std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / ".." / "Assets" / "Generated";

// The path is returned even when missing, so the caller's own ASSERT on the load still stops the
// test; the EXPECT only adds why it failed.
std::filesystem::path Generated(const std::filesystem::path& aRelative)
{
    const auto path = GeneratedDir / aRelative;
    EXPECT_TRUE(std::filesystem::exists(path)) << path << " is written by the content target; build it first.";
    return path;
}
} // namespace

TEST(CharacterContent, TestDummyStandsOnAStaticRootAndItsClipMatchesTheSkeleton)
{
    AnimatedModelAsset model;
    ASSERT_TRUE(model.Load(Generated("Characters/SK_TestDummy.bm")));
    const Skeleton& skeleton = model.myResource->GetSkeleton();
    ASSERT_GE(skeleton.myJoints.size(), 3u);
    EXPECT_EQ(skeleton.myJoints[0].myParent, -1);
    // Each joint's parent has a lower index, so one pass in order meets every parent before its
    // children, and with the root's -1 no chain of parents can loop.
    for (std::size_t i = 1; i < skeleton.myJoints.size(); ++i)
        EXPECT_LT(skeleton.myJoints[i].myParent, static_cast<std::int32_t>(i));
    // Every vertex's weights sum to one.
    for (const MeshVertex& vertex : model.myResource->GetMeshData().GetVertices())
        EXPECT_FLOAT_EQ(
            vertex.mySkinWeights.x + vertex.mySkinWeights.y + vertex.mySkinWeights.z + vertex.mySkinWeights.w, 1.0f);

    AnimationAsset clip;
    ASSERT_TRUE(clip.Load(Generated("Characters/A_TestDummy_Sway.ba")));
    ASSERT_FALSE(clip.myResource->myFrames.empty());
    EXPECT_GT(clip.myResource->myFramesPerSecond, 0.0f);
    const std::string& rootName = skeleton.myJoints[0].myName;
    // Every joint name keyed in a frame must exist in the skeleton, and the root must be keyed in
    // every frame for the lookup below.
    for (const AnimationClip::Frame& frame : clip.myResource->myFrames)
    {
        for (const auto& [joint, transform] : frame)
            EXPECT_TRUE(skeleton.myJointNameToIndex.count(joint)) << joint;
        // The root does not move.
        const JointTransform& root = frame.at(rootName);
        EXPECT_EQ(root.myTranslation, (CommonUtilities::Vector3<float>{0, 0, 0}));
        EXPECT_EQ(root.myRotation, Quaternion());
    }
}

TEST(CharacterContent, AnimationEventsForThePlayerAndTheWatcher)
{
    AnimationEventsAsset run;
    ASSERT_TRUE(run.Load(Generated("Animations/AE_Player_RunCycle.json")));
    // Only the first two of the four events are checked by name.
    ASSERT_EQ(run.GetEvents().size(), 4u);
    EXPECT_EQ(run.GetEvents()[0].ID, "P_STEP_SOURCE");
    EXPECT_EQ(run.GetEvents()[1].ID, "A_STEP_SOURCE");

    // A burst ends at four shots: four fire events, each strictly inside the once-played loop (the
    // player's event window is open, so one at 0 or at the end would never fire).
    AnimationEventsAsset shoot;
    ASSERT_TRUE(shoot.Load(Generated("Animations/AE_Watcher_ShootingLoop.json")));
    AnimationAsset loop;
    ASSERT_TRUE(loop.Load(Generated("Characters/A_Watcher_ShootingLoop.ba")));
    ASSERT_EQ(shoot.GetEvents().size(), 4u);
    for (const AnimationEvent& event : shoot.GetEvents())
    {
        EXPECT_EQ(event.ID, "FIRE_SOURCE");
        EXPECT_GT(event.Time, 0.0f);
        // Each fire time must lie inside the clip's duration, not on its end, for the reason given
        // above.
        EXPECT_LT(event.Time, loop.myResource->myDuration);
    }
}

TEST(CharacterContent, TheWatcherHasTheNeckJointAndEveryClipKeysItsJoints)
{
    AnimatedModelAsset model;
    ASSERT_TRUE(model.Load(Generated("Characters/SK_Watcher.bm")));
    const Skeleton& skeleton = model.myResource->GetSkeleton();
    // Exactly one joint of that name, so lookups by it are unambiguous.
    ASSERT_EQ(skeleton.myJointNameToIndex.count("neck_02_exp"), 1u);
    for (const char* name :
         {"A_Watcher_Idle", "A_Watcher_Walk", "A_Watcher_Chase", "A_Watcher_Spotted", "A_Watcher_ShootingActivation",
          "A_Watcher_ShootingLoop", "A_Watcher_TurnLeft", "A_Watcher_TurnRight"})
    {
        AnimationAsset clip;
        ASSERT_TRUE(clip.Load(Generated(std::string("Characters/") + name + ".ba"))) << name;
        EXPECT_GT(clip.myResource->myDuration, 0.0f) << name;
        ASSERT_FALSE(clip.myResource->myFrames.empty()) << name;
        // Only the first frame is checked, but it must key every joint of the skeleton, not just
        // the ones that move.
        for (const SkeletonJoint& joint : skeleton.myJoints)
            EXPECT_EQ(clip.myResource->myFrames.front().count(joint.myName), 1u) << name << " " << joint.myName;
    }
}

TEST(CharacterContent, TheDummyBowPartnersTheSwayAndTheSwayHasEventsAtStartMiddleAndEnd)
{
    AnimatedModelAsset model;
    ASSERT_TRUE(model.Load(Generated("Characters/SK_TestDummy.bm")));
    const Skeleton& skeleton = model.myResource->GetSkeleton();
    AnimationAsset sway;
    ASSERT_TRUE(sway.Load(Generated("Characters/A_TestDummy_Sway.ba")));
    AnimationAsset bow;
    ASSERT_TRUE(bow.Load(Generated("Characters/A_TestDummy_Bow.ba")));
    // A blend space samples both clips at one time: the rates must be equal to the bit.
    EXPECT_EQ(bow.myResource->myFramesPerSecond, sway.myResource->myFramesPerSecond);
    ASSERT_FALSE(bow.myResource->myFrames.empty());
    // Every joint the bow keys must exist in the dummy's skeleton, as for the sway.
    for (const AnimationClip::Frame& frame : bow.myResource->myFrames)
        for (const auto& [joint, transform] : frame)
            EXPECT_TRUE(skeleton.myJointNameToIndex.count(joint)) << joint;
    // The bow does move.
    EXPECT_NE(bow.myResource->myFrames.front().at("Head").myRotation,
              bow.myResource->myFrames[bow.myResource->myFrames.size() / 2].at("Head").myRotation);

    AnimationEventsAsset events;
    ASSERT_TRUE(events.Load(Generated("Characters/AE_TestDummy_Sway.json")));
    ASSERT_EQ(events.GetEvents().size(), 3u);
    // Each strictly inside the clip, so a looping player passes every one once per turn.
    EXPECT_FLOAT_EQ(events.GetEvents()[0].Time, sway.myResource->myDuration * 0.1f);
    EXPECT_FLOAT_EQ(events.GetEvents()[1].Time, sway.myResource->myDuration / 2.0f);
    EXPECT_FLOAT_EQ(events.GetEvents()[2].Time, sway.myResource->myDuration * 0.9f);
    EXPECT_EQ(events.GetEvents()[0].Value, "Start");
    EXPECT_EQ(events.GetEvents()[1].Value, "Middle");
    EXPECT_EQ(events.GetEvents()[2].Value, "End");
}
