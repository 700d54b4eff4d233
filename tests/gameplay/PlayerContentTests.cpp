// The player's generated content as the game uses it: the factory-made player plays every clip its
// animator names on its own skeleton, the timed states' clips end, the air kick's foot bone exists,
// the pickups' taken clips play on their models, and the electric-death material and the pickup
// camera sequences load.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "PopulationTestSupport.h"
#include "assets/AnimationAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "foundation/EntityStateType.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "support/TestSupport.h"

namespace
{
using PlayerContentTest = PopulationTest::Suite;
using State = EntityStateType;

// Every state the player's animator has a clip for, and whether the state plays it once.
struct StateClip
{
    State myState;
    bool myOnce;
};
constexpr StateClip PlayerStates[] = {{State::Idle, false},
                                      {State::Walking, false},
                                      {State::Airborne, false},
                                      {State::LedgeGrab, false},
                                      {State::BubbleEnter, false},
                                      {State::Plunge, false},
                                      {State::Inactive, false},
                                      {State::Landing, true},
                                      {State::Jump, true},
                                      {State::Sliding, true},
                                      {State::SlideJump, true},
                                      {State::PlungeChannel, true},
                                      {State::PlungeFinish, true},
                                      {State::PlungeJump, true},
                                      {State::AirKick, true},
                                      {State::KickedWall, true},
                                      {State::LedgeGrabBegin, true},
                                      {State::LedgeClimb, true},
                                      {State::BubbleJump, true},
                                      {State::Dead, true},
                                      {State::HitLever, true},
                                      {State::Emote, true},
                                      {State::AbilitySequenceSlide, true},
                                      {State::AbilitySequenceAirKick, true},
                                      {State::AbilitySequencePlunge, true},
                                      {State::FinalSequence, true}};
} // namespace

TEST_F(PlayerContentTest, EveryClipOfThePlayersAnimatorPlaysOnItsSkeletonAndTheTimedOnesEnd)
{
    GameObject* player = myScene->GetGameObjectManager()->CreateGameObject("PlayerStart");
    PopulationTest::Info info({"Factory: Player"});
    TestSupport::LogCapture log;
    ASSERT_TRUE(myFactories.Create(player, "Player", &info.myInfo));
    auto* mesh = player->GetComponent<AnimatedMeshComponent>();
    auto* animator = player->GetComponent<AnimatorComponent>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(animator, nullptr);

    auto playsOnTheSkeleton = [&](const std::shared_ptr<AnimationAsset>& aClip, const std::string& aWhat) {
        ASSERT_NE(aClip, nullptr) << aWhat;
        ASSERT_NE(aClip->myResource, nullptr) << aWhat;
        mesh->SetAnimation(*aClip->myResource, 0.0f);
        EXPECT_FALSE(mesh->GetAnimationPlayer().GetLayerA().myFrames.empty()) << aWhat << "\n" << log.Text();
    };
    for (const StateClip& entry : PlayerStates)
    {
        const std::string what = globalEntityStateTypeNames.at(entry.myState);
        const std::shared_ptr<AnimationAsset> clip = animator->GetClip(entry.myState);
        playsOnTheSkeleton(clip, what);
        if (entry.myOnce && clip && clip->myResource)
        {
            // A timed state waits for its clip's end: a few frames up to the final pickup's three seconds.
            EXPECT_GT(mesh->GetAnimationPlayer().GetDuration(), 0.15f) << what;
            EXPECT_LE(mesh->GetAnimationPlayer().GetDuration(), 3.0f) << what;
        }
    }
    animator->UseGroundSlamIdle();
    playsOnTheSkeleton(animator->GetClip(State::Idle), "ground-slam idle");
    animator->UseDanceIdle();
    playsOnTheSkeleton(animator->GetClip(State::Idle), "dance");
    EXPECT_EQ(log.Count("Failed to match joint name"), 0u) << log.Text();
    EXPECT_EQ(log.Count("Could not load Asset 'A_Player"), 0u) << log.Text();

    // The air kick's effect rides the foot bone; it sits at the model's base, ahead of its middle.
    const Skeleton& skeleton = mesh->GetMeshInstance().GetModel()->GetSkeleton();
    EXPECT_LE(skeleton.myJoints.size(), 128u);
    ASSERT_EQ(skeleton.myJointNameToIndex.count("r_ball_exp"), 1u);
    mesh->Update(1.0f / 60.0f);
    const auto foot = mesh->GetJointMatrix("r_ball_exp");
    EXPECT_EQ(log.Count("has no such joint"), 0u) << log.Text();
    // Skinning matrices of a bone that does not turn carry it back to the origin: what is left is the
    // bend of the clip, never a stray translation of the bone's own 15 cm.
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_LT(std::abs(foot(3, axis)), 0.5f) << axis;
}

TEST_F(PlayerContentTest, EachPickupsTakenClipPlaysOnItsOwnModel)
{
    for (int pickup = 1; pickup <= 3; ++pickup)
    {
        const std::string number = "0" + std::to_string(pickup);
        GameObject* object = myScene->GetGameObjectManager()->CreateGameObject(("Pickup" + number).c_str());
        auto* mesh = object->AddComponent<AnimatedMeshComponent>();
        mesh->SetModel(AssetRegistry::Get()->GetAsset<AnimatedModelAsset>("SK_Pickup_" + number));
        const auto clip = AssetRegistry::Get()->GetAsset<AnimationAsset>("A_Pickup_" + number + "_PickedUp");
        ASSERT_NE(clip, nullptr) << number;
        TestSupport::LogCapture log;
        mesh->SetAnimation(*clip->myResource, 0.0f);
        EXPECT_FALSE(mesh->GetAnimationPlayer().GetLayerA().myFrames.empty()) << number << "\n" << log.Text();
        EXPECT_GT(mesh->GetAnimationPlayer().GetDuration(), 0.5f) << number;
    }
}

TEST_F(PlayerContentTest, TheElectricDeathCopyWearsTheElectricBallMaterial)
{
    GameObject* player = myScene->GetGameObjectManager()->CreateGameObject("PlayerStart");
    PopulationTest::Info info({"Factory: Player"});
    ASSERT_TRUE(myFactories.Create(player, "Player", &info.myInfo));
    ASSERT_NE(MaterialAssetOf("M_ElectricBall"), nullptr);
    TestSupport::LogCapture log;
    myScene->Update(1.0f / 60.0f);
    GameObject* copy = nullptr;
    for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
        if (object->GetName() == "ElectricDeathVFX")
            copy = object;
    ASSERT_NE(copy, nullptr) << log.Text();
    const auto& slots = copy->GetComponent<AnimatedMeshComponent>()->GetMeshInstance().GetMaterialList();
    ASSERT_EQ(slots.size(), 2u);
    for (const auto& slot : slots)
    {
        ASSERT_NE(slot, nullptr) << log.Text();
        EXPECT_EQ(slot->GetName(), "ElectricImage");
    }
    EXPECT_EQ(log.Count("Could not load Asset 'M_ElectricBall'"), 0u) << log.Text();
}

TEST(PlayerCameraSequences, ThePickupSequencesFollowThePlayerAndEndWithinTheirClips)
{
    // The pickup clips last 2 s and the final one 3 s; the camera holds its last frame after that.
    const std::pair<const char*, float> sequences[] = {
        {"CSQ_Pickup_01", 2.0f}, {"CSQ_Pickup_02", 2.0f}, {"CSQ_Pickup_03", 2.0f}, {"CSQ_FinalPickup", 3.0f}};
    for (const auto& [name, seconds] : sequences)
    {
        CameraSequenceAsset asset;
        const std::filesystem::path path =
            std::filesystem::path(VIMO_ASSETS_DIR) / "CameraSequences" / (std::string(name) + ".json");
        ASSERT_TRUE(asset.ValidatePath(path)) << name;
        ASSERT_TRUE(asset.Load(path)) << name;
        const CameraSequence& sequence = *asset.GetSequence();
        EXPECT_EQ(sequence.mySequenceType, 1) << name;
        EXPECT_EQ(sequence.myReferenceObject, "Player") << name;
        ASSERT_GE(sequence.myKeyFrames.size(), 2u) << name;
        EXPECT_FLOAT_EQ(sequence.myKeyFrames.back().myTime, seconds) << name;
        for (const CameraKeyFrame& key : sequence.myKeyFrames)
            EXPECT_NEAR(key.myRotation.Length(), 1.0f, 1e-3f) << name << " at " << key.myTime;
    }
}
