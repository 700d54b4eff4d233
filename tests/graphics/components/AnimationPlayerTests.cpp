/*
 * Tests how AnimationPlayer binds clips to a skeleton, moves a layer's playhead and fires that
 * layer's timed events through its event manager. The fixture binds a two-frame hold clip to layer
 * A and gives it five events. An EventLog then collects the values fired for subscribed ids, in
 * arrival order. In each event test, a layer's first advance after a bind only places the
 * playhead, and the second advance fires the events its window passed. The remaining tests cover
 * pausing, layer B, failed binds, and moving or clearing a layer's clip.
 */
#include "AnimationTestSupport.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/components/AnimationPlayer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AnimationTest;

namespace
{
// A 1 s clip at 2 frames a second, bound to layer A of a fresh player, with events at 0, 0.05,
// 0.5, 0.9 and 1 s that all share one id and carry their time as text.
class AnimationPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // HoldClip is a 1 s clip at 2 frames a second, so every event time added below lies within
        // [0, 1].
        ASSERT_TRUE(myPlayer.BindAnimationToSkeleton(LayerA(), HoldClip({0, 10, 0}), mySkeleton));
        // Each literal is parsed with stof as the event's time and also stored as its payload, so
        // logged values compare directly with AllEvents.
        for (const char* time : {"0", "0.05", "0.5", "0.9", "1"})
            LayerA().myEvents.push_back({CommonUtilities::TStringHash<char>("STEP").myHash, std::stof(time), time});
    }
    AnimationLayer& LayerA() { return myPlayer.GetLayerA(); }

    Skeleton mySkeleton = ChainSkeleton();
    AnimationPlayer myPlayer;
    // Declared after myPlayer because members are built in declaration order, and the log needs
    // the player's event manager to exist.
    EventLog myLog{myPlayer.GetEventManager(), {"STEP"}};
};

using Values = std::vector<std::string>;
// The fixture's payloads in clip order; any whole turn of the playhead is expected to fire all
// five.
const Values AllEvents{"0", "0.05", "0.5", "0.9", "1"};

// Joins expected sequences for windows longer than one turn, e.g. {AllEvents, AllEvents, {"0.5"}}
// gives 11 values.
Values Concat(std::initializer_list<Values> someParts)
{
    Values all;
    for (const Values& part : someParts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One two-advance scenario: myFired lists the expected payloads in order and myTime is the
// playhead after the second advance.
struct WindowCase
{
    const char* myName;
    bool myLooping;
    float myStart; // where the first advance (which never fires) leaves the playhead
    float myDelta;
    Values myFired;
    float myTime;
};
} // namespace

TEST_F(AnimationPlayerTest, ANewPlayerHasLayerAAndFadeOutAPlayingAndNothingRunning)
{
    AnimationPlayer player;
    EXPECT_TRUE(player.GetLayerA().myPlaying);
    EXPECT_FALSE(player.GetLayerB().myPlaying);
    EXPECT_TRUE(player.GetFadeOutLayerA().myPlaying);
    EXPECT_FALSE(player.GetFadeOutLayerB().myPlaying);
    EXPECT_FALSE(player.IsBlendSpace());
    EXPECT_FALSE(player.IsFadeBlendSpace());
    EXPECT_FALSE(player.IsCrossfading());
    EXPECT_EQ(player.GetSpeed(), 1.0f);
    EXPECT_EQ(player.GetDuration(), 0.0f);
    EXPECT_FALSE(player.IsLooping());
}

TEST_F(AnimationPlayerTest, EventWindowsFireWhatThePlayheadPassedInOrder)
{
    // Worked cases: 0.2 + 0.75 = 0.95 passes 0.5 and 0.9. 0.95 + 0.2 wraps to 0.15 and passes only
    // 0.05. 0.2 + 2.5 is two whole turns, each firing all five, then (0.2, 0.7], which fires 0.5.
    const std::vector<WindowCase> cases = {
        {"two whole turns and a part", true, 0.2f, 2.5f, Concat({AllEvents, AllEvents, {"0.5"}}), 0.7f},
        {"backwards over the start", true, 0.1f, -0.3f, {"0.05", "0.9"}, 0.8f},
        {"forwards inside the clip", true, 0.2f, 0.75f, {"0.5", "0.9"}, 0.95f},
        {"a partial wrap skips 1 and 0", true, 0.95f, 0.2f, {"0.05"}, 0.15f},
        {"a whole wrap fires 0 and 1", true, 0.3f, 1.1f, AllEvents, 0.4f},
        {"a whole turn backwards", true, 0.6f, -1.05f, AllEvents, 0.55f},
        {"the window wraps even when the layer does not loop", false, 0.6f, 0.7f, {"0.9", "0.05"}, 1.0f},
        {"non-looping before the start holds 0", false, 0.3f, -0.5f, {"0.05", "0.9"}, 0.0f},
    };
    for (const WindowCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.myName);
        AnimationPlayer player;
        ASSERT_TRUE(player.BindAnimationToSkeleton(player.GetLayerA(), HoldClip({0, 10, 0}), mySkeleton));
        // Takes the events from the fixture's layer A, so every case uses the same five.
        player.GetLayerA().myEvents = LayerA().myEvents;
        player.SetLooping(testCase.myLooping);
        EventLog log(player.GetEventManager(), {"STEP"});

        // This advance only sets where the playhead starts, since no earlier position exists to
        // form a window.
        player.AdvanceAnimationTime(player.GetLayerA(), testCase.myStart);
        EXPECT_TRUE(log.Take().empty()) << "the first advance after a bind has no window yet";
        EXPECT_NEAR(player.GetLayerA().myTime, testCase.myStart, 1e-6f);

        player.AdvanceAnimationTime(player.GetLayerA(), testCase.myDelta);
        // The listener holds the events as soon as the advance returns.
        EXPECT_EQ(log.Take(), testCase.myFired);
        EXPECT_NEAR(player.GetLayerA().myTime, testCase.myTime, 1e-5f);
        // Everything the advance collected must have been handed to the event manager, leaving no
        // pending events behind.
        EXPECT_TRUE(player.GetLayerA().myPendingEvents.empty());
    }
}

TEST_F(AnimationPlayerTest, ANonLoopingLayerAtItsEndFiresTheStartOfTheClipAtEachAdvance)
{
    // A non-looping layer is expected to clamp at its 1 s duration here instead of wrapping.
    myPlayer.AdvanceAnimationTime(LayerA(), 1.5f);
    EXPECT_EQ(LayerA().myTime, 1.0f);
    EXPECT_TRUE(myLog.Take().empty());

    // From the clamped end the window still wraps, so 0.1 fires 0.05 and 0.6 fires 0.05 and 0.5,
    // while the time stays at 1.
    myPlayer.AdvanceAnimationTime(LayerA(), 0.1f);
    EXPECT_EQ(myLog.Take(), (Values{"0.05"}));
    myPlayer.AdvanceAnimationTime(LayerA(), 0.6f);
    EXPECT_EQ(myLog.Take(), (Values{"0.05", "0.5"}));
    EXPECT_EQ(LayerA().myTime, 1.0f);
}

TEST_F(AnimationPlayerTest, APausedLayerKeepsItsTimeAndFiresNothingUntilPlayedAgain)
{
    myPlayer.SetLooping(true);
    myPlayer.AdvanceAnimationTime(LayerA(), 0.2f);
    myPlayer.Pause();
    // Had the layer been playing, 2.5 s would cover two whole turns and fire every event twice.
    myPlayer.AdvanceAnimationTime(LayerA(), 2.5f);
    EXPECT_TRUE(myLog.Take().empty());
    EXPECT_NEAR(LayerA().myTime, 0.2f, 1e-6f);

    myPlayer.Play();
    // The window runs from the kept 0.2 to 0.6, so only the event at 0.5 is crossed.
    myPlayer.AdvanceAnimationTime(LayerA(), 0.4f);
    EXPECT_EQ(myLog.Take(), (Values{"0.5"}));
}

TEST_F(AnimationPlayerTest, ListenersHearOnlyTheIdsTheySubscribedToWithTheValueAsText)
{
    LayerA().myEvents = {{CommonUtilities::TStringHash<char>("FIRE").myHash, 0.3f, "Muzzle"},
                         {CommonUtilities::TStringHash<char>("STEP").myHash, 0.4f, "Left"}};
    EventLog fire(myPlayer.GetEventManager(), {"FIRE"});
    // The first advance sets the playhead at 0.1. The second then spans 0.1 to 0.6, passing the
    // FIRE event at 0.3 and the STEP event at 0.4.
    myPlayer.AdvanceAnimationTime(LayerA(), 0.1f);
    myPlayer.AdvanceAnimationTime(LayerA(), 0.5f);
    EXPECT_EQ(fire.Take(), (Values{"Muzzle"}));
    EXPECT_EQ(myLog.Take(), (Values{"Left"}));
}

TEST_F(AnimationPlayerTest, LayerBNeverAdvances)
{
    AnimationLayer& layerB = myPlayer.GetLayerB();
    ASSERT_TRUE(myPlayer.BindAnimationToSkeleton(layerB, HoldClip({0, 10, 0}), mySkeleton));
    layerB.myEvents = LayerA().myEvents;
    myPlayer.AdvanceAnimationTime(layerB, 0.3f);
    myPlayer.AdvanceAnimationTime(layerB, 0.3f);
    EXPECT_EQ(layerB.myTime, 0.0f);
    EXPECT_TRUE(myLog.Take().empty());
}

TEST(AnimationPlayerBind, RootChannelsAreIgnoredAndFramesStandAtTheirIndexOverTheFrameRate)
{
    const Skeleton skeleton = ChainSkeleton();
    // At 4 frames a second a frame with a non-root channel stands at index / 4, so frame 1 is at
    // 0.25 s. Frame 2 moves only Root and stays at 0.
    const AnimationClip clip = MakeClip(4.0f, 0.75f,
                                        {{{"Root", Joint({5, 5, 5})}, {"Hip", Joint({1, 0, 0})}},
                                         {{"Root", Joint({6, 6, 6})}, {"Knee", Joint({0, 2, 0}, {0, 0, 0, 1})}},
                                         {{"Root", Joint({7, 7, 7})}}});
    AnimationPlayer player;
    player.SetLooping(true);
    // Set before binding to show that the bind resets the layer's time to 0.
    player.GetLayerA().myTime = 0.4f;
    ASSERT_TRUE(player.BindAnimationToSkeleton(player.GetLayerA(), clip, skeleton));

    const AnimationLayer& layer = player.GetLayerA();
    EXPECT_EQ(layer.myTime, 0.0f);
    EXPECT_EQ(layer.myDuration, 0.75f);
    EXPECT_TRUE(layer.myLooping) << "binding leaves looping alone";
    EXPECT_TRUE(layer.myPlaying);
    ASSERT_EQ(layer.myFrames.size(), 3u);
    EXPECT_EQ(layer.myFrames[0].myTime, 0.0f);
    EXPECT_EQ(layer.myFrames[1].myTime, 0.25f);
    EXPECT_EQ(layer.myFrames[2].myTime, 0.0f) << "a frame that moves only the root keeps time 0";
    for (const PoseFrame& frame : layer.myFrames)
    {
        ASSERT_EQ(frame.myJoints.size(), 3u);
        EXPECT_EQ(frame.myJoints[0].myTranslation, (Vector3f{0, 0, 0})) << "the root keeps its default";
        EXPECT_EQ(frame.myJoints[0].myScale, (Vector3f{1, 1, 1}));
    }
    EXPECT_EQ(layer.myFrames[0].myJoints[1].myTranslation, (Vector3f{1, 0, 0}));
    EXPECT_EQ(layer.myFrames[0].myJoints[2].myTranslation, (Vector3f{0, 0, 0}))
        << "joints without a channel stay default";
    EXPECT_EQ(layer.myFrames[1].myJoints[2].myRotation, (Quaternion{0, 0, 0, 1}));
    ASSERT_EQ(layer.mySkeletonJoints.size(), 3u);
    EXPECT_EQ(layer.mySkeletonJoints[2].myName, "Knee");
    EXPECT_EQ(layer.myJointNameToIndex.at("Hip"), 1u);
}

TEST(AnimationPlayerBind, AMissingJointEmptiesEveryLayerStopsTheCrossfadeAndNamesTheJointOnce)
{
    const Skeleton skeleton = ChainSkeleton();
    AnimationPlayer player;
    // Each of the four layers gets a clip, looping, a time and an event, so the failed bind's
    // reset can be seen on all of them.
    for (AnimationLayer* layer :
         {&player.GetLayerA(), &player.GetLayerB(), &player.GetFadeOutLayerA(), &player.GetFadeOutLayerB()})
    {
        ASSERT_TRUE(player.BindAnimationToSkeleton(*layer, HoldClip({0, 10, 0}), skeleton));
        layer->myLooping = true;
        layer->myTime = 0.5f;
        layer->myEvents = {{7, 0.5f, "kept"}};
    }
    // Starts a crossfade so the test can check that the failed bind ends it.
    player.SetCrossfade(0.1f, 0.25f);

    TestSupport::LogCapture capture;
    const AnimationClip tail = MakeClip(2.0f, 1.0f, {{{"Tail", Joint({0, 0, 0})}}, {{"Tail", Joint({0, 1, 0})}}});
    // ChainSkeleton has no joint named Tail, so this bind must fail.
    EXPECT_FALSE(player.BindAnimationToSkeleton(player.GetLayerA(), tail, skeleton));

    EXPECT_EQ(capture.Count("Failed to match joint name 'Tail' in Animation to Skeleton!"), 1u);
    EXPECT_FALSE(player.IsCrossfading());
    EXPECT_EQ(player.GetCrossfadeElapsed(), 0.0f);
    EXPECT_EQ(player.GetSpeed(), 1.0f);
    for (const AnimationLayer* layer :
         {&player.GetLayerA(), &player.GetLayerB(), &player.GetFadeOutLayerA(), &player.GetFadeOutLayerB()})
    {
        EXPECT_TRUE(layer->myFrames.empty());
        EXPECT_EQ(layer->myTime, 0.0f);
        EXPECT_EQ(layer->myDuration, 0.0f);
        EXPECT_FALSE(layer->myLooping);
        EXPECT_EQ(layer->myEvents.size(), 1u) << "events survive a failed bind";
        EXPECT_EQ(layer->mySkeletonJoints.size(), 3u);
    }
}

TEST(AnimationPlayerLayers, ClearKeepsEventsAndPlayingAndTakeOverMovesTheWholeClip)
{
    const Skeleton skeleton = ChainSkeleton();
    AnimationPlayer player;
    AnimationLayer& layerA = player.GetLayerA();
    ASSERT_TRUE(player.BindAnimationToSkeleton(layerA, HoldClip({0, 10, 0}), skeleton));
    layerA.myEvents = {{7, 0.5f, "step"}};
    layerA.myLooping = true;
    // After this advance both the playhead and the event cursor stand at 0.3, which TakeOver is
    // expected to carry over.
    player.AdvanceAnimationTime(layerA, 0.3f);

    AnimationLayer& fade = player.GetFadeOutLayerA();
    fade.myPlaying = false;
    // Moves the whole clip from layerA to fade, leaving layerA's events. Fade was paused first to
    // show that TakeOver sets it playing.
    AnimationPlayer::TakeOver(fade, layerA);
    EXPECT_EQ(fade.myFrames.size(), 2u);
    EXPECT_EQ(fade.mySkeletonJoints.size(), 3u);
    EXPECT_FLOAT_EQ(fade.myTime, 0.3f);
    EXPECT_FLOAT_EQ(fade.myEventCursor, 0.3f);
    EXPECT_EQ(fade.myEventDuration, 1.0f);
    EXPECT_EQ(fade.myDuration, 1.0f);
    EXPECT_TRUE(fade.myLooping);
    EXPECT_TRUE(fade.myPlaying);
    EXPECT_EQ(fade.myEvents.size(), 1u);
    EXPECT_EQ(layerA.myEvents.size(), 1u) << "layer A keeps its events";
    EXPECT_TRUE(layerA.myFrames.empty());

    // Clearing drops the clip and resets the timing, but keeps events, the playing flag and the
    // skeleton joints.
    player.ClearLayer(fade);
    EXPECT_TRUE(fade.myFrames.empty());
    EXPECT_EQ(fade.myTime, 0.0f);
    EXPECT_EQ(fade.myDuration, 0.0f);
    EXPECT_FALSE(fade.myLooping);
    EXPECT_TRUE(fade.myPlaying);
    EXPECT_EQ(fade.myEvents.size(), 1u);
    EXPECT_EQ(fade.mySkeletonJoints.size(), 3u);
}

TEST(AnimationPlayerLayers, AZeroDurationLayerStaysAtZero)
{
    AnimationPlayer player;
    // With no clip bound the duration is 0, so advancing in either direction leaves the time at 0.
    player.AdvanceAnimationTime(player.GetLayerA(), 0.5f);
    EXPECT_EQ(player.GetLayerA().myTime, 0.0f);
    player.AdvanceAnimationTime(player.GetLayerA(), -0.5f);
    EXPECT_EQ(player.GetLayerA().myTime, 0.0f);
}
