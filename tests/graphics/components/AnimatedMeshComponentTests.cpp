/*
 * Tests how AnimatedMeshComponent turns animation clips into skinning matrices in its animation
 * buffer, and how it submits the mesh for rendering. Each test builds an object through the
 * FrameTest fixture, usually with a ChainSkeleton model whose joints 1 and 2 are Hip and Knee. It
 * sets a clip, a blend space or a crossfade, advances time with Frame, and reads the buffer, where
 * a joint's entry is its inverse bind times its animated global matrix. Hand-worked poses check
 * sampling, holding and blending; other tests cover events, frozen poses, refused models, misses
 * by name, static pose mixing and a seeded random run.
 */
#include "AnimationTestSupport.h"
#include "ComponentTestSupport.h"

#include "assets/AnimationAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/records/AnimationBuffer.h"
#include "support/TestSupport.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

using namespace AnimationTest;

namespace
{
// A rotation of π/2 about z, which in these row-vector matrices carries +y onto −x.
const Quaternion QuarterTurnZ = Quaternion::CreateFromAxisAngle({0, 0, 1}, std::numbers::pi_v<float> / 2.0f);

// The row-vector transform that moves by aRotation (about z) and then by aTranslation.
Matrix4x4f RotationZThenTranslation(float anAngle, Vector3f aTranslation)
{
    // The rotation fills the upper 3×3 and SetTranslation writes the bottom row, so a point is
    // rotated first and then moved.
    Matrix4x4f matrix = Matrix4x4f::CreateRotationAroundZ(anAngle);
    matrix.SetTranslation(aTranslation);
    return matrix;
}

// Adds mesh helpers to the frame fixture; Joint and HipX read the buffer as the last Frame left
// it, so they reflect a new clip or value only after a Frame.
class AnimatedMeshComponentTest : public ComponentTest::FrameTest
{
protected:
    // The default model uses ChainSkeleton; a test passes its own skeleton to change the joints.
    AnimatedMeshComponent* AddMesh(const char* aName = "Dummy", Skeleton aSkeleton = ChainSkeleton())
    {
        AnimatedMeshComponent* mesh = Create(aName)->AddComponent<AnimatedMeshComponent>();
        mesh->SetModel(MakeModel(std::move(aSkeleton)));
        return mesh;
    }
    static const Matrix4x4f& Joint(AnimatedMeshComponent* aMesh, std::size_t anIndex)
    {
        // Indices follow the skeleton's joint order; entries past the last joint stay identity, as
        // several tests check.
        return aMesh->GetAnimationBuffer()->myJointTransforms[anIndex];
    }
    // Where the buffer moves a point that sits at the model-space origin of joint anIndex's bind.
    static float HipX(AnimatedMeshComponent* aMesh) { return Joint(aMesh, 1)(3, 0); }
};

// Near compares within a tolerance; on failure both matrices are printed through Describe.
#define EXPECT_MATRIX_NEAR(actual, expected)                                                                           \
    EXPECT_TRUE(Near((actual), (expected))) << Describe(actual) << "\nexpected" << Describe(expected)
} // namespace

TEST_F(AnimatedMeshComponentTest, AMidFrameSampleBlendsPositionsAndSlerpsRotationsDownTheChain)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetAnimation(
        MakeClip(
            2.0f, 1.0f,
            {{{"Hip", AnimationTest::Joint({0, 10, 0})}, {"Knee", AnimationTest::Joint({0, 20, 0})}},
             {{"Hip", AnimationTest::Joint({4, 10, 0})}, {"Knee", AnimationTest::Joint({0, 20, 0}, QuarterTurnZ)}}}),
        0.0f);
    // Two steps of 0.125 s reach 0.25 s, halfway between frame 0 and frame 1 at 0.5 s in a 2 fps
    // clip.
    Frame(0.125f);
    Frame(0.125f);

    // At 0.25 s, halfway to frame 1: Hip at (2, 10, 0); Knee turned 45° about z, 20 cm above it.
    EXPECT_MATRIX_NEAR(Joint(mesh, 0), Matrix4x4f());
    // Hip's x blends from 0 to 4 and reaches 2; its bind offset cancels, leaving a pure
    // translation.
    EXPECT_MATRIX_NEAR(Joint(mesh, 1), Matrix4x4f::CreateTranslation({2, 0, 0}));
    // Inverse bind (0, −30, 0) × global [R45 | (2, 30, 0)]: (0, −30, 0)·R45 = (30 sin 45°, −30 cos 45°, 0).
    const float s = std::sqrt(0.5f);
    EXPECT_MATRIX_NEAR(Joint(mesh, 2),
                       RotationZThenTranslation(std::numbers::pi_v<float> / 4.0f, {2 + 30 * s, 30 - 30 * s, 0}));
    // Entries from index 3 on stay identity.
    for (std::size_t i = 3; i < MaxSkeletonJoints; ++i)
        EXPECT_EQ(Joint(mesh, i).myData, Matrix4x4f().myData) << i;
}

TEST_F(AnimatedMeshComponentTest, ARotatedParentCarriesItsChildAndAOneFrameClipHoldsItsFrame)
{
    AnimatedMeshComponent* mesh = AddMesh();
    // One frame: the next frame is the same one at the same time, which must not divide 0 by 0.
    mesh->SetAnimation(MakeClip(30.0f, 1.0f / 30.0f,
                                {{{"Hip", AnimationTest::Joint({0, 10, 0}, QuarterTurnZ)},
                                  {"Knee", AnimationTest::Joint({0, 20, 0})}}}),
                       0.0f);
    Frame(0.1f);

    // Hip turns a quarter about z in place; Knee, 20 cm up the hip's y, ends at (−20, 10, 0).
    EXPECT_MATRIX_NEAR(Joint(mesh, 1), RotationZThenTranslation(std::numbers::pi_v<float> / 2.0f, {10, 10, 0}));
    // (0, −30, 0)·R90 + (−20, 10, 0) = (30, 0, 0) + (−20, 10, 0).
    EXPECT_MATRIX_NEAR(Joint(mesh, 2), RotationZThenTranslation(std::numbers::pi_v<float> / 2.0f, {10, 10, 0}));
    // The name lookup returns the same matrix as Knee's buffer entry.
    EXPECT_MATRIX_NEAR(mesh->GetJointMatrix("Knee"), Joint(mesh, 2));
}

TEST_F(AnimatedMeshComponentTest, FramesThatShareATimeHoldTheEarlierFrameInsteadOfWritingNaN)
{
    AnimatedMeshComponent* mesh = AddMesh();
    // Frame 1 moves only the root, so it keeps time 0 like frame 0.
    mesh->SetAnimation(
        MakeClip(2.0f, 1.0f,
                 {{{"Hip", AnimationTest::Joint({3, 10, 0})}, {"Knee", AnimationTest::Joint({0, 20, 0})}},
                  {{"Root", AnimationTest::Joint({9, 9, 9})}}}),
        0.0f);
    Frame(0.0f);
    // No frame comes after time 0, so the last frame (the bind pose of Hip) holds.
    EXPECT_MATRIX_NEAR(Joint(mesh, 1), Matrix4x4f::CreateTranslation({0, -10, 0}));
    Frame(0.7f);
    for (std::size_t i = 0; i < MaxSkeletonJoints; ++i)
        for (float value : Joint(mesh, i).myData)
            ASSERT_TRUE(std::isfinite(value)) << "joint " << i;
}

TEST_F(AnimatedMeshComponentTest, TheLastFrameHoldsUntilTheClipEnds)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetAnimation(
        MakeClip(2.0f, 1.0f,
                 {{{"Hip", AnimationTest::Joint({0, 10, 0})}}, {{"Hip", AnimationTest::Joint({8, 10, 0})}}}),
        0.0f);
    // 0.9 s is past frame 1 at 0.5 s but short of the 1 s duration, so the last frame's x of 8
    // shows unblended.
    Frame(0.9f);
    EXPECT_NEAR(HipX(mesh), 8.0f, 1e-5f) << "between the last frame and the end nothing wraps back to frame 0";
}

TEST_F(AnimatedMeshComponentTest, SixtyJointsLeaveTheRestOfTheBufferIdentity)
{
    std::vector<JointSpec> specs;
    AnimationClip::Frame frame;
    for (int i = 0; i < 60; ++i)
    {
        // The second field is the parent index, i − 1, so each joint hangs from the one before it
        // and J0 has none.
        specs.push_back({"J" + std::to_string(i), i - 1, {0, static_cast<float>(i), 0}});
        frame.emplace("J" + std::to_string(i), AnimationTest::Joint({0, 2, 0}));
    }
    AnimatedMeshComponent* mesh = AddMesh("Sixty", MakeSkeleton(specs));
    mesh->SetAnimation(MakeClip(30.0f, 1.0f, {frame}), 0.0f);
    Frame();
    // Each joint stands 2 cm above its parent but was bound 1 cm above it: joint i is moved up by i cm.
    EXPECT_MATRIX_NEAR(Joint(mesh, 59), Matrix4x4f::CreateTranslation({0, 59, 0}));
    // Entries from 60 up to MaxSkeletonJoints stay identity.
    for (std::size_t i = 60; i < MaxSkeletonJoints; ++i)
        EXPECT_EQ(Joint(mesh, i).myData, Matrix4x4f().myData) << i;
}

TEST_F(AnimatedMeshComponentTest, WithoutAClipTheMeshIsSubmittedInItsBindPoseSharingTheBuffer)
{
    AnimatedMeshComponent* mesh = AddMesh();
    Frame();
    const auto& items = myRenderData.GetAnimatedMeshInstances().myItems;
    ASSERT_EQ(items.size(), 1u);
    // The render item holds the component's own buffer, not a copy, since the two pointers are
    // equal.
    EXPECT_EQ(items[0].GetAnimationBuffer().get(), mesh->GetAnimationBuffer());
    EXPECT_EQ(items[0].GetModelAsset(), mesh->GetMeshInstance().GetModelAsset());
    // With no clip, the bind pose gives identity for every joint.
    for (const Matrix4x4f& matrix : items[0].GetAnimationBuffer()->myJointTransforms)
        EXPECT_EQ(matrix.myData, Matrix4x4f().myData);
}

TEST_F(AnimatedMeshComponentTest, WithoutAModelNothingIsSubmittedAndTimeStillRuns)
{
    AnimatedMeshComponent* mesh = Create("Bare")->AddComponent<AnimatedMeshComponent>();
    Frame();
    // No model means no render item.
    EXPECT_TRUE(myRenderData.GetAnimatedMeshInstances().myItems.empty());
    // The mesh instance is still linked to the component's buffer.
    EXPECT_EQ(mesh->GetMeshInstance().GetAnimationBuffer().get(), mesh->GetAnimationBuffer());
}

TEST_F(AnimatedMeshComponentTest, TheRecordFollowsTheOwnerAndAHiddenMeshAnimatesUnsubmitted)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->GetOwner()->GetTransform().SetPosition(0.0f, 0.0f, 70.0f);
    mesh->SetAnimation(
        MakeClip(2.0f, 1.0f,
                 {{{"Hip", AnimationTest::Joint({0, 10, 0})}}, {{"Hip", AnimationTest::Joint({8, 10, 0})}}}),
        0.0f);
    Frame(0.25f);
    ASSERT_EQ(myRenderData.GetAnimatedMeshInstances().myItems.size(), 1u);
    // Row 3, column 2 of the item's transform is the z translation, the owner's 70.
    EXPECT_FLOAT_EQ(myRenderData.GetAnimatedMeshInstances().myItems[0].GetTransform()(3, 2), 70.0f);

    // Hidden, the mesh is not submitted but still animates. 0.25 + 0.125 = 0.375 s is three
    // quarters of the 0.5 s to frame 1, so Hip x = 8 × 0.75 = 6.
    mesh->SetHidden(true);
    Frame(0.125f);
    EXPECT_TRUE(myRenderData.GetAnimatedMeshInstances().myItems.empty());
    EXPECT_NEAR(HipX(mesh), 6.0f, 1e-5f);
}

TEST_F(AnimatedMeshComponentTest, AFrozenPoseKeepsTheStoredMatricesWhileTimeAndEventsRun)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetAnimation(HoldClip({5, 10, 0}), 0.0f);
    // The event at 0.3 s lies inside the frozen stretch from 0.1 s to 0.5 s, so it must still
    // fire.
    mesh->SetAnimationEvents({{"SHOT", "Bang", 0.3f}});
    EventLog log(mesh->GetAnimationPlayer().GetEventManager(), {"SHOT"});
    Frame(0.1f);

    std::array<Matrix4x4f, MaxSkeletonJoints> stored{};
    stored[1] = Matrix4x4f::CreateTranslation({0, 0, 42});
    // The stored matrices replace the buffer; while frozen, Frame leaves them untouched.
    mesh->SetJointMatrices(stored.data());
    mesh->SetPoseFrozen(true);
    Frame(0.4f);
    EXPECT_EQ(Joint(mesh, 1).myData, stored[1].myData);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"Bang"}));
    // The layer's time keeps running: 0.1 + 0.4 = 0.5 s.
    EXPECT_NEAR(mesh->GetAnimationPlayer().GetLayerA().myTime, 0.5f, 1e-6f);

    mesh->SetPoseFrozen(false);
    // Unfreezing and a zero-length frame rebuild the pose from the clip, giving Hip x = 5 again.
    Frame(0.0f);
    EXPECT_NEAR(HipX(mesh), 5.0f, 1e-5f);
}

TEST_F(AnimatedMeshComponentTest, AClipThatDoesNotFitKeepsTheLastPose)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetAnimation(HoldClip({5, 10, 0}), 0.0f);
    Frame();
    // The capture starts after the first pose is built, so only the mismatch is counted.
    TestSupport::LogCapture capture;
    mesh->SetAnimation(
        MakeClip(2.0f, 1.0f, {{{"Hip", AnimationTest::Joint({1, 10, 0})}, {"Wing", AnimationTest::Joint({0, 0, 0})}}}),
        0.0f);
    // Two frames, but the missing joint is reported once; the previous pose stays, and the mesh is
    // still submitted.
    Frame();
    Frame();
    EXPECT_EQ(capture.Count("Failed to match joint name 'Wing' in Animation to Skeleton!"), 1u);
    EXPECT_NEAR(HipX(mesh), 5.0f, 1e-5f);
    EXPECT_EQ(myRenderData.GetAnimatedMeshInstances().myItems.size(), 1u);
}

TEST_F(AnimatedMeshComponentTest, JointMatricesByNameAndTheMissesThatAnswerIdentity)
{
    AnimatedMeshComponent* mesh = AddMesh("Archer");
    mesh->SetAnimation(HoldClip({5, 10, 0}), 0.0f);
    Frame();
    EXPECT_MATRIX_NEAR(mesh->GetJointMatrix("Hip"), Matrix4x4f::CreateTranslation({5, 0, 0}));

    TestSupport::LogCapture capture;
    // An unknown joint name answers identity and logs both the joint's name and the owner's name.
    EXPECT_EQ(mesh->GetJointMatrix("Tail").myData, Matrix4x4f().myData);
    EXPECT_TRUE(capture.Contains("'Tail'"));
    EXPECT_TRUE(capture.Contains("'Archer'"));

    // A component without a model also answers identity, naming its owner.
    AnimatedMeshComponent* bare = Create("Bare")->AddComponent<AnimatedMeshComponent>();
    EXPECT_EQ(bare->GetJointMatrix("Hip").myData, Matrix4x4f().myData);
    EXPECT_TRUE(capture.Contains("'Bare'"));
}

TEST_F(AnimatedMeshComponentTest, ModelsThatCannotAnimateAreRefusedByName)
{
    TestSupport::LogCapture capture;
    AnimatedMeshComponent* mesh = Create("Mesh")->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(nullptr);
    EXPECT_TRUE(capture.Contains("Failed to set AnimatedModelAsset! Given asset was nullptr."));

    mesh->SetModel(MakeModel(ChainSkeleton(), "SK_Good"));
    ASSERT_NE(mesh->GetMeshInstance().GetModel(), nullptr);

    std::vector<JointSpec> tooMany;
    for (int i = 0; i < 129; ++i)
        tooMany.push_back({"J" + std::to_string(i), i - 1, {}});
    // A skeleton of 129 joints is refused, and the refusal also clears the model set before it.
    mesh->SetModel(MakeModel(MakeSkeleton(tooMany), "SK_Octopus"));
    EXPECT_EQ(mesh->GetMeshInstance().GetModel(), nullptr);
    EXPECT_TRUE(capture.Contains("'SK_Octopus'"));

    // Arm names parent 2, which comes after it in the list, so this skeleton is refused.
    mesh->SetModel(MakeModel(MakeSkeleton({{"Root", -1, {}}, {"Arm", 2, {}}, {"Hand", 0, {}}}), "SK_Backwards"));
    EXPECT_EQ(mesh->GetMeshInstance().GetModel(), nullptr);
    EXPECT_TRUE(capture.Contains("'SK_Backwards'"));

    // With no model, both setters log, and neither changes the blend value or the layers.
    const float before = mesh->GetBlendValue();
    mesh->SetAnimation(HoldClip({}), 0.0f);
    mesh->SetBlendSpace(HoldClip({}), HoldClip({}), 0.7f, 0.0f);
    EXPECT_EQ(capture.Count("Failed to set Animation! Model was nullptr."), 2u);
    EXPECT_EQ(mesh->GetBlendValue(), before);
    EXPECT_TRUE(mesh->GetAnimationPlayer().GetLayerA().myFrames.empty());
}

TEST_F(AnimatedMeshComponentTest, BlendTimeZeroSwitchesAtOnceAndRestartsTheNewClip)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetAnimation(HoldClip({0, 10, 0}), 0.0f);
    Frame(0.4f);
    // Zero blend time replaces the clip without a crossfade and restarts it at time 0.
    mesh->SetAnimation(HoldClip({10, 10, 0}), 0.0f);
    EXPECT_FALSE(mesh->GetAnimationPlayer().IsCrossfading());
    EXPECT_EQ(mesh->GetAnimationPlayer().GetLayerA().myTime, 0.0f);
    Frame(0.0f);
    EXPECT_NEAR(HipX(mesh), 10.0f, 1e-5f);
}

TEST_F(AnimatedMeshComponentTest, ACrossfadeMovesFromTheOldClipWhichKeepsFiringUntilItEnds)
{
    AnimatedMeshComponent* mesh = AddMesh();
    AnimationPlayer& player = mesh->GetAnimationPlayer();
    mesh->SetAnimation(HoldClip({0, 10, 0}), 0.25f);
    EXPECT_FALSE(player.IsCrossfading()) << "the first clip has nothing to fade from";
    mesh->SetAnimationEvents({{"OLD", "old", 0.15f}});
    EventLog log(player.GetEventManager(), {"OLD"});
    Frame(0.1f);

    mesh->SetAnimation(HoldClip({10, 10, 0}), 0.25f);
    mesh->SetAnimationEvents({}); // the new clip has none
    EXPECT_TRUE(player.IsCrossfading());
    // 0.1 s in, the old layer reaches 0.2 s and passes its event at 0.15 s, so the fading clip
    // still fires.
    Frame(0.1f);
    EXPECT_NEAR(HipX(mesh), 4.0f, 1e-4f) << "0.1 s of 0.25 s: 40 % of the way";
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"old"}));
    // The fading clip's frames stay bound in the fade-out layer until the fade ends.
    EXPECT_EQ(player.GetFadeOutLayerA().myFrames.size(), 2u);

    Frame(0.1f);
    EXPECT_NEAR(HipX(mesh), 8.0f, 1e-4f);
    // 0.26 s exceeds the 0.25 s fade, so it ends, the fade-out layer is emptied and the new pose
    // shows in full.
    Frame(0.06f);
    EXPECT_FALSE(player.IsCrossfading());
    EXPECT_TRUE(player.GetFadeOutLayerA().myFrames.empty());
    EXPECT_NEAR(HipX(mesh), 10.0f, 1e-5f);
}

TEST_F(AnimatedMeshComponentTest, ABlendSpaceMixesItsClipsByTheBlendValue)
{
    AnimatedMeshComponent* mesh = AddMesh();
    const AnimationClip left = HoldClip({0, 10, 0});
    const AnimationClip right = HoldClip({10, 10, 0});
    struct Case
    {
        float myValue;
        float myHipX;
    };
    // Hip x moves linearly with the value between the clips' 0 and 10, so 0.3 gives 3.
    for (const Case& testCase : {Case{0.0f, 0.0f}, Case{1.0f, 10.0f}, Case{0.3f, 3.0f}})
    {
        mesh->SetBlendSpace(left, right, testCase.myValue, 0.0f);
        Frame();
        EXPECT_NEAR(HipX(mesh), testCase.myHipX, 1e-4f) << testCase.myValue;
    }
    EXPECT_TRUE(mesh->IsBlendSpace());
    EXPECT_TRUE(mesh->GetAnimationPlayer().IsBlendSpace());

    // SetBlendValue clamps its value into [0, 1].
    mesh->SetBlendValue(1.5f);
    EXPECT_EQ(mesh->GetBlendValue(), 1.0f);
    mesh->SetBlendValue(-2.0f);
    EXPECT_EQ(mesh->GetBlendValue(), 0.0f);
    // SetBlendSpace stores its value unclamped and keeps the value from before the call, 0 after
    // the clamp above, as the previous one.
    mesh->SetBlendSpace(left, right, 1.5f, 0.0f);
    EXPECT_EQ(mesh->GetBlendValue(), 1.5f);
    EXPECT_EQ(mesh->GetPreviousBlendValue(), 0.0f);
    Frame();
    EXPECT_NEAR(HipX(mesh), 10.0f, 1e-4f) << "the pose mixes by the value clamped";
}

TEST_F(AnimatedMeshComponentTest, BlendSpaceClipsOfDifferentFrameRatesBindNothing)
{
    AnimatedMeshComponent* mesh = AddMesh();
    TestSupport::LogCapture capture;
    // Clips at 30 and 24 fps are refused: both layers stay empty and the pose is identity.
    mesh->SetBlendSpace(HoldClip({0, 10, 0}, 30.0f), HoldClip({10, 10, 0}, 24.0f), 0.5f, 0.0f);
    EXPECT_TRUE(capture.Contains("Blend Space animations must have the same FPS"));
    EXPECT_TRUE(mesh->GetAnimationPlayer().GetLayerA().myFrames.empty());
    EXPECT_TRUE(mesh->GetAnimationPlayer().GetLayerB().myFrames.empty());
    EXPECT_TRUE(mesh->IsBlendSpace()) << "the flag is set even after the error";
    Frame();
    EXPECT_EQ(Joint(mesh, 1).myData, Matrix4x4f().myData);

    // A clip naming a joint the skeleton lacks fails the bind.
    mesh->SetBlendSpace(HoldClip({0, 10, 0}), MakeClip(2.0f, 1.0f, {{{"Fin", AnimationTest::Joint({})}}}), 0.5f, 0.0f);
    EXPECT_TRUE(capture.Contains("Could not load one or both blend space animations"));
    EXPECT_TRUE(mesh->GetAnimationPlayer().GetLayerA().myFrames.empty()) << "a failed bind empties every layer";
}

TEST_F(AnimatedMeshComponentTest, AFadeBetweenBlendSpacesBlendsTheOldPoseWithThePreviousValue)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetBlendSpace(HoldClip({0, 10, 0}), HoldClip({10, 10, 0}), 0.2f, 0.0f);
    Frame(0.1f);
    EXPECT_NEAR(HipX(mesh), 2.0f, 1e-4f);

    // A 0.25 s fade into a second space at 0.5, whose mixed pose has Hip x 30.
    mesh->SetBlendSpace(HoldClip({20, 10, 0}), HoldClip({40, 10, 0}), 0.5f, 0.25f);
    EXPECT_TRUE(mesh->GetAnimationPlayer().IsFadeBlendSpace());
    // 0.1 s gives 2 + 28 × 0.4 = 13.2.
    Frame(0.1f);
    // Old 2 (the first space at 0.2), current 30 (the second at 0.5), 40 % of the way.
    EXPECT_NEAR(HipX(mesh), 2.0f + (30.0f - 2.0f) * 0.4f, 1e-3f);
}

TEST_F(AnimatedMeshComponentTest, AFadeFromABlendSpaceToAClipStartsFromTheBlendAsShown)
{
    AnimatedMeshComponent* mesh = AddMesh();
    mesh->SetBlendSpace(HoldClip({0, 10, 0}), HoldClip({10, 10, 0}), 0.2f, 0.0f);
    Frame(0.1f);
    // The animator moves the value with the running speed after the space started.
    mesh->SetBlendValue(0.8f);
    Frame(0.1f);
    EXPECT_NEAR(HipX(mesh), 8.0f, 1e-4f);

    // Fading from a blend space to a clip marks the player as fading from a blend space.
    mesh->SetAnimation(HoldClip({0, 10, 0}), 0.25f);
    EXPECT_TRUE(mesh->GetAnimationPlayer().IsFadeBlendSpace());
    Frame(0.0f);
    EXPECT_NEAR(HipX(mesh), 8.0f, 1e-4f) << "no jump when the fade starts";
    // 8 + (0 − 8) × 0.125 / 0.25 = 4.
    Frame(0.125f);
    EXPECT_NEAR(HipX(mesh), 4.0f, 1e-4f) << "halfway from the shown 8 to the clip's 0";
}

TEST_F(AnimatedMeshComponentTest, TenThousandRandomAdvancesKeepTimesInRangeAndMatricesFinite)
{
    AnimatedMeshComponent* mesh = AddMesh();
    AnimationPlayer& player = mesh->GetAnimationPlayer();
    const AnimationClip walk =
        MakeClip(2.0f, 1.0f,
                 {{{"Hip", AnimationTest::Joint({0, 10, 0})}, {"Knee", AnimationTest::Joint({0, 20, 0})}},
                  {{"Hip", AnimationTest::Joint({4, 10, 0}, QuarterTurnZ)},
                   {"Knee", AnimationTest::Joint({0, 20, 0}, QuarterTurnZ)}}});
    // turn lasts 0.6 s and still lasts 0 s, covering shorter clips and an empty time range.
    const AnimationClip turn = MakeClip(2.0f, 0.6f,
                                        {{{"Hip", AnimationTest::Joint({0, 10, 0}, QuarterTurnZ)}},
                                         {{"Hip", AnimationTest::Joint({1, 10, 0}, Quaternion(0, 1, 0, 0))}}});
    const AnimationClip still = MakeClip(2.0f, 0.0f, {{{"Knee", AnimationTest::Joint({0, 20, 0})}}});
    mesh->SetAnimation(walk, 0.0f);

    // A fixed seed makes every run take the same 10000 steps.
    std::mt19937 random(31);
    // Negative deltas are included, and time must still never go below 0 or past a layer's
    // duration.
    std::uniform_real_distribution<float> delta(-1.5f, 1.5f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const AnimationClip* clips[] = {&walk, &turn, &still};
    for (int step = 0; step < 10000; ++step)
    {
        const float choice = unit(random);
        // A clip is drawn every step even when unused, so the random sequence does not depend on
        // which branch runs.
        const AnimationClip& clip = *clips[random() % 3];
        // Blend values span −0.2 to 1.2 to exercise the clamping, and about 30 % of clip or space
        // changes use zero blend time.
        if (choice < 0.05f)
            mesh->SetAnimation(clip, unit(random) < 0.3f ? 0.0f : unit(random));
        else if (choice < 0.1f)
            mesh->SetBlendSpace(clip, *clips[random() % 3], unit(random) * 1.4f - 0.2f,
                                unit(random) < 0.3f ? 0.0f : unit(random));
        else if (choice < 0.15f)
            player.SetLooping(!player.IsLooping());
        else if (choice < 0.17f)
            mesh->SetBlendValue(unit(random));
        mesh->Update(delta(random));

        // All four layers, the fade-out ones included, must keep their time within [0, duration].
        for (const AnimationLayer* layer :
             {&player.GetLayerA(), &player.GetLayerB(), &player.GetFadeOutLayerA(), &player.GetFadeOutLayerB()})
        {
            ASSERT_GE(layer->myTime, 0.0f) << "step " << step;
            ASSERT_LE(layer->myTime, layer->myDuration) << "step " << step;
        }
        for (const Matrix4x4f& matrix : mesh->GetAnimationBuffer()->myJointTransforms)
            for (float value : matrix.myData)
                ASSERT_TRUE(std::isfinite(value)) << "step " << step;
    }
}

TEST_F(AnimatedMeshComponentTest, TheTestDummyBlendsItsSwayAndBowAndFiresTheSwayEvents)
{
    // The assets come from the generated character folder beside the test data, so they must have
    // been built before this test runs.
    const std::filesystem::path folder =
        std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / ".." / ".." / "Assets" / "Generated" / "Characters";
    auto model = std::make_shared<AnimatedModelAsset>();
    AnimationAsset sway;
    AnimationAsset bow;
    AnimationEventsAsset events;
    ASSERT_TRUE(model->Load(folder / "SK_TestDummy.bm")) << "the content target writes " << folder;
    ASSERT_TRUE(sway.Load(folder / "A_TestDummy_Sway.ba"));
    ASSERT_TRUE(bow.Load(folder / "A_TestDummy_Bow.ba"));
    ASSERT_TRUE(events.Load(folder / "AE_TestDummy_Sway.json"));

    AnimatedMeshComponent* mesh = Create("Dummy")->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(model);
    TestSupport::LogCapture capture;
    // A half-way blend of the two clips, with events read from the sway events file, looping.
    mesh->SetBlendSpace(*sway.myResource, *bow.myResource, 0.5f, 0.0f);
    mesh->SetAnimationEvents(events.GetEvents());
    mesh->GetAnimationPlayer().SetLooping(true);
    EventLog log(mesh->GetAnimationPlayer().GetEventManager(), {"SWAY_START", "SWAY_MIDDLE", "SWAY_END"});
    // Three turns of the 1 s loop (2.997 s) in 60 Hz-like steps that never end exactly on an
    // event (a window's bounds are open): every event once per turn, in clip order.
    std::vector<std::string> turns;
    for (int turn = 0; turn < 3; ++turn)
        turns.insert(turns.end(), {"Start", "Middle", "End"});
    for (int frame = 0; frame < 81; ++frame)
        Frame(0.037f);
    // Nothing at all is logged during the run.
    EXPECT_EQ(capture.Text(), "");
    EXPECT_FALSE(mesh->GetAnimationPlayer().GetLayerB().myFrames.empty());
    EXPECT_EQ(log.Take(), turns);
    // The Head joint must have moved away from identity.
    EXPECT_FALSE(Near(mesh->GetJointMatrix("Head"), Matrix4x4f()));
}

TEST(AnimatedMeshPoses, BlendsReadBothPosesOnlyAsFarAsTheShorterOne)
{
    PoseFrame three;
    three.myJoints = {AnimationTest::Joint({0, 0, 0}), AnimationTest::Joint({0, 0, 0}),
                      AnimationTest::Joint({7, 0, 0})};
    PoseFrame two;
    two.myJoints = {AnimationTest::Joint({10, 0, 0}), AnimationTest::Joint({20, 0, 0})};

    // Clips bound to different skeletons after a model change: nothing reads past either pose.
    const PoseFrame blendLong = AnimatedMeshComponent::BlendPoses(three, two, 0.5f);
    ASSERT_EQ(blendLong.myJoints.size(), 3u);
    EXPECT_EQ(blendLong.myJoints[1].myTranslation, (Vector3f{10, 0, 0}));
    EXPECT_EQ(blendLong.myJoints[2].myTranslation, (Vector3f{7, 0, 0})) << "past the second pose the first one stands";
    // With the shorter pose first, only two joints result; 10 and 0 mix to 5.
    const PoseFrame blendShort = AnimatedMeshComponent::BlendPoses(two, three, 0.5f);
    ASSERT_EQ(blendShort.myJoints.size(), 2u);
    EXPECT_EQ(blendShort.myJoints[0].myTranslation, (Vector3f{5, 0, 0}));

    // CrossfadePoses moves from the first pose toward the second and keeps the second's length: 20
    // toward 0 by 0.25 gives 15.
    const PoseFrame fadeToLong = AnimatedMeshComponent::CrossfadePoses(two, three, 0.25f);
    ASSERT_EQ(fadeToLong.myJoints.size(), 3u);
    EXPECT_EQ(fadeToLong.myJoints[1].myTranslation, (Vector3f{15, 0, 0}));
    EXPECT_EQ(fadeToLong.myJoints[2].myTranslation, (Vector3f{7, 0, 0}))
        << "joints only the current pose has are its own";
    // Weight 1 yields the two-joint current pose; weight 2 is clamped to 1, giving the current
    // pose's 10.
    EXPECT_EQ(AnimatedMeshComponent::CrossfadePoses(three, two, 1.0f).myJoints.size(), 2u);
    EXPECT_EQ(AnimatedMeshComponent::CrossfadePoses(three, two, 2.0f).myJoints[0].myTranslation, (Vector3f{10, 0, 0}))
        << "the weight is clamped";
}
