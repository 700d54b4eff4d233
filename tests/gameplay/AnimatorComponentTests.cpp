/*
 * Tests AnimatorComponent, which maps EntityStateType values to clips, blend spaces, variants and
 * event files and drives an AnimatedMeshComponent from a controller's state. The fixture writes
 * clip files and one event file to the asset tree and scans it. It then builds a 'Hero' object
 * with a mesh, an animator bound to that mesh, and a TestController whose state the tests set.
 * Tests register clips and run frames through Frame. They read back the current clip, looping,
 * duration, blend value and elapsed time from the animator and the mesh's animation player, and
 * check log lines for failures.
 */
#include "GameplayTestSupport.h"
#include "graphics/components/AnimationTestSupport.h"

#include "assets/AnimationClip.h"
#include "foundation/GameLogCategories.h"
#include "gameplay/AnimatorComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"

#include <array>

using namespace GameplayTest;

namespace
{
// Holds raw pointers to the Hero object and its three components, all set in SetUp.
class AnimatorTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The first ClipFile argument is the clip length the tests later expect: Idle 1.0 s,
        // Landing 0.5 s, Jump 0.8 s.
        myTree.WriteAsset("Clips/A_Test_Idle.ba", ClipFile(1.0f, 1.0f));
        myTree.WriteAsset("Clips/A_Test_Landing.ba", ClipFile(0.5f, 2.0f));
        myTree.WriteAsset("Clips/A_Test_Jump.ba", ClipFile(0.8f, 3.0f));
        myTree.WriteAsset("Clips/A_Test_RunA.ba", ClipFile(1.0f, 4.0f));
        myTree.WriteAsset("Clips/A_Test_RunB.ba", ClipFile(1.0f, 5.0f));
        // Var0 to Var2 become Idle variants; the draw test reads each one's index back from the
        // name's last digit.
        for (int i = 0; i < 3; ++i)
            myTree.WriteAsset("Clips/A_Test_Var" + std::to_string(i) + ".ba", ClipFile(1.0f, 10.0f + i));
        // Not under A_Test_: UseDanceIdle and UseGroundSlamIdle fetch these names themselves.
        myTree.WriteAsset("Clips/A_Player_Dance.ba", ClipFile(2.0f, 20.0f));
        myTree.WriteAsset("Clips/A_Player_GroundSlamIdle.ba", ClipFile(1.5f, 21.0f));
        // One STEP event at 0.23 s carrying 'Left', for the events test.
        myTree.WriteAsset("Clips/AE_Test_Steps.json",
                          R"({ "Events": [ { "ID": "STEP", "Time": 0.23, "Value": "Left" } ] })");
        // The scan must follow the writes so every file above can be found by name.
        Scan();

        myObject = Create("Hero");
        myMesh = myObject->AddComponent<AnimatedMeshComponent>();
        myMesh->SetModel(AnimationTest::MakeModel(AnimationTest::ChainSkeleton()));
        myAnimator = myObject->AddComponent<AnimatorComponent>();
        // Binds the mesh the animator drives; the Statue test shows the animator warns and plays
        // nothing when its object lacks a controller.
        myAnimator->SetAnimatedMeshComponent(myMesh);
        myController = myObject->AddComponent<TestController>();
    }

    // Sets the state and runs one frame.
    void Enter(EntityStateType aState, float aDeltaTime = 1.0f / 60.0f)
    {
        // The state is set before the frame, so the animator sees the change during that frame's
        // update.
        myController->SetState(aState);
        Frame(aDeltaTime);
    }
    std::string CurrentClipName() const
    {
        // An empty name stands for no clip playing.
        return myAnimator->GetCurrentClip() ? myAnimator->GetCurrentClip()->myName : std::string();
    }

    GameObject* myObject = nullptr;
    AnimatedMeshComponent* myMesh = nullptr;
    AnimatorComponent* myAnimator = nullptr;
    TestController* myController = nullptr;
};
} // namespace

TEST_F(AnimatorTest, TimedStatesPlayOnceAndLoopingStatesLoopByTheStateNumber)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    myAnimator->AddAnimation(EntityStateType::Landing, "A_Test_Landing", "", 0.0f);
    myAnimator->AddAnimation(EntityStateType::Jump, "A_Test_Jump", "", 0.0f);
    Frame(); // starts

    struct Case
    {
        EntityStateType myState;
        const char* myClip;
        bool myLooping;
        float myDuration;
    };
    const std::array<Case, 4> cases = {{{EntityStateType::Landing, "A_Test_Landing", false, 0.5f},
                                        {EntityStateType::Idle, "A_Test_Idle", true, 1.0f},
                                        {EntityStateType::Jump, "A_Test_Jump", false, 0.8f},
                                        {EntityStateType::Idle, "A_Test_Idle", true, 1.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myClip);
        // A 0.1 s frame for each entry.
        Enter(c.myState, 0.1f);
        EXPECT_EQ(CurrentClipName(), c.myClip);
        // Once the new state's clip is playing, the controller's change flag is cleared.
        EXPECT_FALSE(myController->HasStateChanged());
        EXPECT_EQ(myMesh->GetAnimationPlayer().IsLooping(), c.myLooping);
        EXPECT_FLOAT_EQ(myMesh->GetAnimationPlayer().GetDuration(), c.myDuration);
        if (c.myLooping)
        {
            for (int i = 0; i < 30; ++i)
                Frame(0.1f);
            EXPECT_FALSE(myAnimator->IsClipFinished()); // a looping clip never finishes
            continue;
        }
        EXPECT_FLOAT_EQ(myAnimator->GetElapsedTime(), 0.0f); // entering restarts the count
        float elapsed = 0.0f;
        int frames = 0;
        // Steps 0.05 s until the clip finishes, capped at 100 frames so a clip that never finishes
        // cannot hang the test.
        while (!myAnimator->IsClipFinished() && frames < 100)
        {
            Frame(0.05f);
            elapsed += 0.05f;
            ++frames;
        }
        // Jump's 0.8 s, for example, finishes at about 16 x 0.05 s: never before the duration and
        // at most one step (0.051 s) after it.
        EXPECT_NEAR(myAnimator->GetElapsedTime(), c.myDuration, 0.051f);
        EXPECT_GE(myAnimator->GetElapsedTime(), c.myDuration);
    }
}

TEST_F(AnimatorTest, AStateWithoutAClipKeepsTheOldClipAndTheChangeFlagUntilOneWithAClip)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    myAnimator->AddAnimation(EntityStateType::AbilityPickUp, "", "", 0.1f); // fails and logs
    myAnimator->AddAnimation(EntityStateType::Landing, "A_Test_Landing", "", 0.0f);
    Frame();
    Enter(EntityStateType::Idle);
    ASSERT_EQ(CurrentClipName(), "A_Test_Idle");

    // AbilityPickUp has no clip, so Idle keeps looping and the change flag stays set frame after
    // frame.
    Enter(EntityStateType::AbilityPickUp);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(CurrentClipName(), "A_Test_Idle");
        EXPECT_TRUE(myController->HasStateChanged());
        EXPECT_TRUE(myMesh->GetAnimationPlayer().IsLooping());
        Frame();
    }
    // A state with a clip clears the pending flag.
    Enter(EntityStateType::Landing);
    EXPECT_EQ(CurrentClipName(), "A_Test_Landing");
    EXPECT_FALSE(myController->HasStateChanged());
    // The failed registration's log names the empty asset and the owner.
    EXPECT_TRUE(myLog.Contains("Failed to load AnimationAsset '' for 'Hero'"));
}

TEST_F(AnimatorTest, BlendSpacesKeepTheFirstRecordAndTakeTheBlendValueFromTheNextFrame)
{
    // Two calls for Walking. The blend-space record keeps the first call's clips and blend value
    // 0, while GetClip reports the second call's first clip.
    myAnimator->AddBlendSpace(EntityStateType::Walking, "A_Test_RunA", "A_Test_RunB", "", 0.4f, 0.0f);
    myAnimator->AddBlendSpace(EntityStateType::Walking, "A_Test_Var0", "A_Test_Var1", "", 0.4f, 0.7f);
    const AnimatorComponent::BlendSpace* record = myAnimator->GetBlendSpace(EntityStateType::Walking);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->myFirst->myName, "A_Test_RunA");
    EXPECT_EQ(record->mySecond->myName, "A_Test_RunB");
    EXPECT_EQ(record->myBlendValue, 0.0f);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Walking)->myName, "A_Test_Var0"); // the second call's first clip
    EXPECT_FLOAT_EQ(myAnimator->GetBlendTime(EntityStateType::Walking), 0.4f);

    Frame();
    Enter(EntityStateType::Walking);
    EXPECT_TRUE(myMesh->IsBlendSpace());
    EXPECT_EQ(myMesh->GetBlendValue(), 0.0f);

    // The value is stored on the animator and reaches the mesh only during the next frame.
    myAnimator->SetBlendValue(EntityStateType::Walking, 0.75f);
    EXPECT_EQ(myMesh->GetBlendValue(), 0.0f); // not before the next frame
    Frame();
    EXPECT_FLOAT_EQ(myMesh->GetBlendValue(), 0.75f);

    myAnimator->SetBlendValue(EntityStateType::Idle, 0.3f); // no record: nothing
    EXPECT_EQ(myAnimator->GetBlendSpace(EntityStateType::Idle), nullptr);
}

TEST_F(AnimatorTest, ACrossfadeTimeMakesTheChangeBlendAndNoneSwitchesAtOnce)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    myAnimator->AddAnimation(EntityStateType::Jump, "A_Test_Jump", "", 0.3f);
    myAnimator->AddAnimation(EntityStateType::Landing, "A_Test_Landing", "", -1.0f); // not kept
    EXPECT_EQ(myAnimator->GetBlendTime(EntityStateType::Landing), 0.0f);
    Frame();
    Enter(EntityStateType::Idle);
    EXPECT_FALSE(myAnimator->IsBlending());
    // Jump's 0.3 s crossfade makes this change blend; Landing's refused -1 leaves 0, which
    // switches at once.
    Enter(EntityStateType::Jump);
    EXPECT_TRUE(myAnimator->IsBlending());
    Enter(EntityStateType::Landing);
    EXPECT_FALSE(myAnimator->IsBlending());
}

TEST_F(AnimatorTest, EventsAreInstalledOnEntryAndTheOldOnesStayForAStateWithoutEvents)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "AE_Test_Steps", 0.0f);
    myAnimator->AddAnimation(EntityStateType::Walking, "A_Test_RunA", "", 0.0f);
    // Records the values of STEP events from the player's event manager; Take returns those
    // recorded since the last Take.
    AnimationTest::EventLog events(myMesh->GetAnimationPlayer().GetEventManager(), {"STEP"});
    Frame();
    // A zero-length frame starts Idle; then 10 x 0.05 s = 0.5 s passes the 0.23 s event once.
    Enter(EntityStateType::Idle, 0.0f);
    for (int i = 0; i < 10; ++i)
        Frame(0.05f); // past 0.23 s
    EXPECT_EQ(events.Take(), std::vector<std::string>{"Left"});

    Enter(EntityStateType::Walking, 0.0f); // no events of its own: Idle's stay installed
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    // RunA plays with Idle's events still installed, so STEP fires again at 0.23 s.
    EXPECT_EQ(events.Take(), std::vector<std::string>{"Left"});
}

TEST(AnimatorVariantPick, IdleDrawsSplitEightyTenTen)
{
    for (int draw = 1; draw <= 100; ++draw)
    {
        // Draws 1 to 80 pick 0, 81 to 90 pick 1, and 91 to 100 pick 2.
        const int expected = draw <= 80 ? 0 : (draw <= 90 ? 1 : 2);
        EXPECT_EQ(AnimatorComponent::PickIdleVariant(draw), expected) << "draw " << draw;
    }
}

TEST_F(AnimatorTest, VariantsArePickedByIndexOrDrawnAndBadPicksKeepTheClip)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    for (int i = 0; i < 3; ++i)
        myAnimator->AddAnimationVariant(EntityStateType::Idle, "A_Test_Var" + std::to_string(i), "", 0.3f);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Idle)->myName, "A_Test_Idle"); // variants leave it

    // An explicit index plays that variant.
    myAnimator->PlayState(EntityStateType::Idle, 2);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Idle)->myName, "A_Test_Var2");

    std::array<int, 3> counts{};
    constexpr int draws = 10000;
    for (int i = 0; i < draws; ++i)
    {
        // -1 draws a variant; over 10000 draws each share must land within 0.02 of 80/10/10.
        myAnimator->PlayState(EntityStateType::Idle, -1);
        const std::string name = myAnimator->GetClip(EntityStateType::Idle)->myName;
        ++counts[static_cast<std::size_t>(name.back() - '0')];
    }
    EXPECT_NEAR(counts[0] / double(draws), 0.8, 0.02);
    EXPECT_NEAR(counts[1] / double(draws), 0.1, 0.02);
    EXPECT_NEAR(counts[2] / double(draws), 0.1, 0.02);

    // A state without variants: its warning, clip unchanged.
    myAnimator->AddAnimation(EntityStateType::Jump, "A_Test_Jump", "", 0.0f);
    myAnimator->PlayState(EntityStateType::Jump, -1);
    // The log prints the state as its number.
    EXPECT_TRUE(myLog.Contains("No variants to change to for state '13' on 'Hero'"));
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Jump)->myName, "A_Test_Jump");

    // Indices past the list (explicit, or Idle's draw over too few variants) keep the clip.
    myAnimator->PlayState(EntityStateType::Idle, 1);
    // Index 3 is past Idle's three variants, so it is logged and Var1 from the pick before stays.
    myAnimator->PlayState(EntityStateType::Idle, 3);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Idle)->myName, "A_Test_Var1");
    EXPECT_TRUE(myLog.Contains("Variant 3 of state '1' on 'Hero' does not exist (3 variants)!"));
    // Emote has a clip but no variants, so even index 0 is out of range.
    myAnimator->AddAnimation(EntityStateType::Emote, "A_Test_Jump", "", 0.0f);
    myAnimator->PlayState(EntityStateType::Emote, 0);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Emote)->myName, "A_Test_Jump");
    EXPECT_TRUE(myLog.Contains("Variant 0 of state '27' on 'Hero' does not exist (0 variants)!"));
}

TEST_F(AnimatorTest, PlayStateImmediatelyChangesOnlyTheClip)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    myAnimator->AddAnimation(EntityStateType::Dead, "A_Test_Landing", "", 0.5f);
    Frame();
    Enter(EntityStateType::Idle);
    // Dead's 0.5 s crossfade is not used by this call.
    myAnimator->PlayStateImmediately(EntityStateType::Dead);
    EXPECT_EQ(CurrentClipName(), "A_Test_Landing");
    EXPECT_FALSE(myAnimator->IsBlending());                  // no crossfade
    EXPECT_TRUE(myMesh->GetAnimationPlayer().IsLooping());   // looping left alone
    myAnimator->PlayStateImmediately(EntityStateType::Jump); // no clip: nothing
    EXPECT_EQ(CurrentClipName(), "A_Test_Landing");
}

TEST_F(AnimatorTest, SetUpErrorsNameTheClipsAndTheOwnerAndNothingIsRegistered)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Missing", "", 0.3f);
    myAnimator->AddBlendSpace(EntityStateType::Walking, "A_Test_RunA", "A_Gone", "", 0.4f, 0.0f);
    myAnimator->AddAnimationVariant(EntityStateType::Emote, "A_Lost", "", 0.3f);
    EXPECT_TRUE(myLog.Contains("Failed to load AnimationAsset 'A_Missing' for 'Hero'"));
    EXPECT_TRUE(myLog.Contains("Failed to load AnimationAssets 'A_Test_RunA' and/or A_Gone for 'Hero'"));
    EXPECT_TRUE(myLog.Contains("Failed to load AnimationAsset 'A_Lost' for 'Hero'"));
    // A failed load registers nothing: no clip, no blend-space record, and blend time 0 despite
    // Idle's 0.3.
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Idle), nullptr);
    EXPECT_EQ(myAnimator->GetClip(EntityStateType::Walking), nullptr);
    EXPECT_EQ(myAnimator->GetBlendSpace(EntityStateType::Walking), nullptr);
    EXPECT_EQ(myAnimator->GetBlendTime(EntityStateType::Idle), 0.0f);
}

TEST_F(AnimatorTest, WithoutAControllerTheAnimatorWarnsOnceAndStaysIdle)
{
    // A second object with a mesh and an animator but no controller.
    GameObject* lonely = Create("Statue");
    auto* mesh = lonely->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(AnimationTest::MakeModel(AnimationTest::ChainSkeleton()));
    auto* animator = lonely->AddComponent<AnimatorComponent>();
    animator->SetAnimatedMeshComponent(mesh);
    animator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    for (int i = 0; i < 3; ++i)
        Frame();
    // Three frames, yet a single warning, and no clip is ever started.
    EXPECT_EQ(myLog.Count("'Statue' has no ControllerComponent!"), 1u);
    EXPECT_EQ(animator->GetCurrentClip(), nullptr);
}

TEST_F(AnimatorTest, TheDanceAndGroundSlamIdlesReplaceIdlesClip)
{
    myAnimator->AddAnimation(EntityStateType::Idle, "A_Test_Idle", "", 0.0f);
    Frame();
    // Swaps Idle's clip for A_Player_Dance (2.0 s); it shows on the next entry to Idle.
    myAnimator->UseDanceIdle();
    Enter(EntityStateType::Idle);
    EXPECT_EQ(CurrentClipName(), "A_Player_Dance");
    EXPECT_FLOAT_EQ(myMesh->GetAnimationPlayer().GetDuration(), 2.0f);
    // The ground-slam idle then replaces the dance the same way and loops.
    myAnimator->UseGroundSlamIdle();
    Enter(EntityStateType::Idle);
    EXPECT_EQ(CurrentClipName(), "A_Player_GroundSlamIdle");
    EXPECT_TRUE(myMesh->GetAnimationPlayer().IsLooping());
}
