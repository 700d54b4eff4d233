// The player's moves and contacts driven by keys: hazards (ordinary and electric), the dash
// bubble, the air kick, the wall kick, the plunge, pickups and the final pickup, the emote combo.

#include "PlayerTestSupport.h"

#include "gameplay/player/ResetComponent.h"
#include "gameplay/player/ShadowBeneathComponent.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraphComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PlayerTest;
using State = EntityStateType;

namespace
{
// Drives the player through scripted key presses, one fixed 60 Hz frame at a time, and checks its
// state, velocity, position and spawned objects against tuning values. The fixture builds a scene
// with a floor and a player and adds helpers to step until a state is reached, to tap a key for
// exactly one frame, and to find or count live objects by name. A test usually lays out blocks and
// triggers, spawns the player, holds keys with Key, and advances with Step, Steps or StepUntil. A
// key set with Key stays down across frames until it is released. Dt turns seconds into frame
// counts, so 3 s becomes 180 frames.
constexpr float Dt = 1.0f / 60.0f;

// Adds state-driven stepping and object lookup to PlayerFixture; every test here starts from a
// fresh fixture unless it calls TearDown and SetUp itself.
class PlayerActionTest : public PlayerFixture
{
protected:
    // The scene is started first, then the floor, then the player, so the player is settled onto
    // ground that already exists. A failed ASSERT here returns only from this helper, not from the
    // test that called it.
    void StartOnFloor(const char* aScene = "PlayerTestScene", bool aCheckpoints = false)
    {
        Start(aScene, aCheckpoints);
        Floor();
        MakePlayer();
        Settle();
        ASSERT_EQ(Current(), State::Idle);
    }
    // The player dropped from 1000 over the floor, caught falling at 600 or lower.
    void DropFromHigh()
    {
        Start();
        Floor();
        MakePlayer({0.0f, 500.0f, 0.0f});
        // The player is spawned with 500 passed as its height and stepped for at most 120 frames
        // (2 s). The loop stops at the first frame that is Airborne with y at or below 600, so
        // callers begin mid-fall, high enough for air moves.
        for (int i = 0; i < 120 && (Current() != State::Airborne || Position().y > 600.0f); ++i)
            Step();
        ASSERT_EQ(Current(), State::Airborne);
        ASSERT_GT(Position().y, 400.0f);
    }
    // Frames until the state is aState (at most aSeconds); true when reached.
    bool StepUntil(State aState, float aSeconds = 3.0f)
    {
        // The state is checked before each step, so a state that already holds returns true
        // without stepping. The last check after the loop counts the final step, so the full
        // int(aSeconds / Dt) frames are used.
        for (int i = 0; i < static_cast<int>(aSeconds / Dt); ++i)
        {
            if (Current() == aState)
                return true;
            Step();
        }
        return Current() == aState;
    }
    // The key is released after the step, so exactly one frame sees it down and the following
    // frame sees a fresh release.
    void Press(SDL_Scancode aKey)
    {
        Key(aKey, true);
        Step();
        Key(aKey, false);
    }
    // Returns the first match. Objects marked destroyed still appear in the manager's list and are
    // skipped.
    GameObject* FindObject(const std::string& aName) const
    {
        for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
            if (object->GetName() == aName && !object->IsDestroyed())
                return object;
        return nullptr;
    }
    // Counts only objects that are not marked destroyed, so an object destroyed this frame no
    // longer counts.
    std::size_t CountObjects(const std::string& aName) const
    {
        std::size_t count = 0;
        for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
            if (object->GetName() == aName && !object->IsDestroyed())
                ++count;
        return count;
    }
};
} // namespace

TEST_F(PlayerActionTest, AHazardFloorKillsAndAnElectricOneShowsTheElectricCopyUntilRespawn)
{
    // Checkpoints are enabled so that deaths lead to respawns and myRespawns can be counted.
    Start("PlayerTestScene", true);
    Floor();
    Block("Hazard", {600.0f, 0.0f, 0.0f}, {100.0f, 20.0f, 300.0f}, 0x10);
    Block("Electric", {-600.0f, 0.0f, 0.0f}, {100.0f, 20.0f, 300.0f}, 0x50);
    MakePlayer();
    // The spawnpoint at the origin lies between the two blocks, so after the first death the walk
    // left starts from the middle.
    myCheckpoints->RegisterSpawnpoint(0, {0.0f, 0.0f, 0.0f}, Quaternion());
    Settle();

    Key(SDL_SCANCODE_D, true);
    ASSERT_TRUE(StepUntil(State::Dead));
    Key(SDL_SCANCODE_D, false);
    EXPECT_GT(Position().x, 400.0f);
    // The electric copy exists before any electric death. The test tells the two death kinds apart
    // by whether its mesh is hidden.
    GameObject* electric = FindObject("ElectricDeathVFX");
    ASSERT_NE(electric, nullptr);
    EXPECT_TRUE(electric->GetComponent<AnimatedMeshComponent>()->IsHidden()) << "an ordinary death";
    // Waiting for Idle covers the whole death and respawn, which should count exactly one respawn.
    ASSERT_TRUE(StepUntil(State::Idle));
    EXPECT_EQ(myCheckpoints->myRespawns, 1);

    Key(SDL_SCANCODE_A, true);
    ASSERT_TRUE(StepUntil(State::Dead));
    Key(SDL_SCANCODE_A, false);
    EXPECT_LT(Position().x, -400.0f);
    EXPECT_FALSE(electric->GetComponent<AnimatedMeshComponent>()->IsHidden());
    // One more frame lets the shown copy follow the player before its position is compared.
    Step();
    EXPECT_NEAR(electric->GetTransform().GetPosition().x, Position().x, 1e-3f) << "the copy stands where the player is";
    ASSERT_TRUE(StepUntil(State::Idle));
    EXPECT_TRUE(electric->GetComponent<AnimatedMeshComponent>()->IsHidden());
    EXPECT_EQ(myCheckpoints->myRespawns, 2);
}

TEST_F(PlayerActionTest, ADashBubbleCatchesThePlayerAndABubbleJumpPopsIt)
{
    Start();
    Floor();
    // The trigger is centred at y 250, on the straight fall from the default spawn.
    GameObject* bubble = Trigger("Bubble", {0.0f, 250.0f, 0.0f}, {60.0f, 60.0f, 60.0f}, 0x08);
    DashBubbleComponent* dash = bubble->AddComponent<DashBubbleComponent>();
    MakePlayer(); // drops from 500 through the bubble
    // It drops through the bubble: BubbleEnter, moved to 100 below its centre.
    ASSERT_TRUE(StepUntil(State::BubbleEnter, 1.0f));
    float time = 0.0f;
    // Frames are counted in BubbleEnter only; the 1 s cap keeps a stuck state from hanging the
    // test.
    while (Current() == State::BubbleEnter && time < 1.0f)
    {
        Step();
        time += Dt;
    }
    ASSERT_EQ(Current(), State::BubbleStasis);
    // The allowed time is the enter duration plus two frames of slack for when the state is
    // entered and left.
    EXPECT_LE(time, S.myBubbleEnterDuration + 2.0f * Dt + 1e-4f);
    // The hold point is 100 below the bubble centre, so with the centre at y 250 the player should
    // hang at y 150.
    const Vector3f target = bubble->GetTransform().GetPosition() - Vector3f(0.0f, 100.0f, 0.0f);
    EXPECT_NEAR((Position() - target).Length(), 0.0f, 1.0f);
    // 30 frames is half a second in stasis, checked with a slightly wider tolerance.
    Steps(30);
    EXPECT_NEAR((Position() - target).Length(), 0.0f, 2.0f) << "held in place";

    // D and Space go down in the same frame, so the jump also takes a horizontal push to the
    // right.
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_SPACE, true);
    Step();
    ASSERT_EQ(Current(), State::BubbleJump);
    EXPECT_FLOAT_EQ(Velocity().y, S.myBubbleDashVerticalForce);
    // The push is capped by the air speed limit in its own frame.
    EXPECT_NEAR(HorizontalSpeed(), std::min(S.myBubbleDashHorizontalForce, S.myAirborneMaxVelocity), 1.0f);
    EXPECT_GT(Velocity().x, 0.0f);
    // Jumping out deactivates the bubble in the same frame.
    EXPECT_FALSE(dash->IsActive());
    // A second frame still in BubbleJump shows the state does not drop straight back to Airborne.
    Step();
    EXPECT_EQ(Current(), State::BubbleJump);
    Key(SDL_SCANCODE_SPACE, false);
    Key(SDL_SCANCODE_D, false);
}

TEST_F(PlayerActionTest, AnAirKickWhileFallingLiftsAndItsChargesComeBackOnLanding)
{
    DropFromHigh();
    // The kick is tested while falling; the rising case follows in the next test.
    ASSERT_LT(Velocity().y, 0.0f);
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_SPACE, true);
    Step();
    ASSERT_EQ(Current(), State::AirKick);
    EXPECT_FLOAT_EQ(Velocity().y, S.myAirKickJumpForce);
    EXPECT_NEAR(HorizontalSpeed(), std::min(S.myAirKickHorizontalForce, S.myAirborneMaxVelocity), 1.0f);
    // One charge is spent by this kick, leaving 2 of the 3 restored on landing below.
    EXPECT_EQ(myController->GetAirKickCharges(), 2);
    Key(SDL_SCANCODE_SPACE, false);
    Key(SDL_SCANCODE_D, false);

    // The clip ends in the air: charges gone, a press does nothing.
    ASSERT_TRUE(StepUntil(State::Airborne, 1.0f));
    EXPECT_EQ(myController->GetAirKickCharges(), 0);
    // Staying above 200 keeps the next press clear of the near-ground buffering tested further
    // down.
    ASSERT_GT(Position().y, 200.0f);
    // With no charges left, the press changes nothing and the player stays Airborne.
    Press(SDL_SCANCODE_SPACE);
    EXPECT_EQ(Current(), State::Airborne);
    ASSERT_TRUE(StepUntil(State::Landing));
    EXPECT_EQ(myController->GetAirKickCharges(), 3);
}

TEST_F(PlayerActionTest, AnAirKickWhileRisingKeepsTheRise)
{
    DropFromHigh();
    // An upward velocity is forced. One step then lets physics apply before the rise is read.
    myCapsule->SetVelocity(Vector3f(0.0f, 500.0f, 0.0f));
    Step();
    const float rising = Velocity().y;
    ASSERT_GT(rising, 0.0f);
    Press(SDL_SCANCODE_SPACE);
    ASSERT_EQ(Current(), State::AirKick);
    // The expected value removes one frame of the 1964 figure from the rise. For example, a rise
    // of 467 should read about 467 - 32.7 = 434.3, so the kick adds no vertical force here.
    EXPECT_NEAR(Velocity().y, rising - 1964.0f * Dt, 0.5f) << "only this frame's gravity";
}

TEST_F(PlayerActionTest, JumpPressedNearTheGroundIsBufferedAndJumpsOnLanding)
{
    StartOnFloor();
    Press(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(StepUntil(State::Airborne));
    // The player is moved 60 up from the current height and given a slow fall, so the press lands
    // close to the ground.
    myPlayer->GetTransform().SetPosition(Position() + Vector3f(0.0f, 60.0f, 0.0f)); // below 100
    myCapsule->SetVelocity(Vector3f(0.0f, -100.0f, 0.0f));
    // Stdout is captured so the message printed by the buffered jump can be searched.
    // GetCapturedStdout below ends the capture.
    testing::internal::CaptureStdout();
    Key(SDL_SCANCODE_SPACE, true);
    Step();
    EXPECT_EQ(Current(), State::Airborne) << "no air kick this close to the ground";
    // A positive buffer means the press was stored for the landing, not spent on an air kick.
    EXPECT_GT(Access::JumpBuffer(*myController), 0.0f);
    ASSERT_TRUE(StepUntil(State::Jump, 1.0f));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Another Jump!"), std::string::npos);
    Key(SDL_SCANCODE_SPACE, false);
}

// A buffered press is spent by the landing it jumps at; the jump it makes lands plainly.
TEST_F(PlayerActionTest, TheLandingThatTakesABufferedJumpSpendsTheBuffer)
{
    StartOnFloor();
    Press(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(StepUntil(State::Airborne));
    myPlayer->GetTransform().SetPosition(Position() + Vector3f(0.0f, 60.0f, 0.0f));
    myCapsule->SetVelocity(Vector3f(0.0f, -100.0f, 0.0f));
    // Space is never released, so the landing sees no new press. Only the buffer can make the
    // jump.
    Key(SDL_SCANCODE_SPACE, true); // held from here on: pressed once
    Step();
    ASSERT_GT(Access::JumpBuffer(*myController), 0.0f);
    ASSERT_TRUE(StepUntil(State::Jump, 1.0f));
    // Both buffers read -1 after the jump, which is the spent value the next test also checks.
    EXPECT_EQ(Access::JumpBuffer(*myController), -1.0f);
    EXPECT_EQ(Access::SlideBuffer(*myController), -1.0f);
    ASSERT_TRUE(StepUntil(State::Landing, 3.0f)) << "the buffered jump lands without jumping again";
    Key(SDL_SCANCODE_SPACE, false);
}

// The air input of SlideJump, PlungeJump and LedgeClimb may set the buffers; only Airborne counts
// them down, so leaving for any other state drops them.
TEST_F(PlayerActionTest, BuffersOfAFlightDoNotOutliveIt)
{
    StartOnFloor();
    // Each row names a state that sets buffers, the state it leaves for, and whether the buffers
    // should survive.
    struct Row
    {
        State myFrom;
        State myTo;
        bool myKept;
    };
    const Row rows[] = {
        {State::SlideJump, State::Airborne, true},        {State::PlungeJump, State::Airborne, true},
        {State::LedgeClimb, State::Airborne, true},       {State::SlideJump, State::LedgeGrabBegin, false},
        {State::PlungeJump, State::PlungeChannel, false}, {State::LedgeClimb, State::Dead, false},
        {State::PlungeJump, State::BubbleEnter, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.myFrom) << " to " << static_cast<int>(row.myTo));
        // Passing through Idle first resets the controller, so each row's entry into myFrom is a
        // fresh transition.
        myController->SetState(State::Idle);
        myController->SetState(row.myFrom);
        // The buffers are written straight into the controller after entering myFrom, so only the
        // exit transition can change them.
        Access::JumpBuffer(*myController) = 0.8f;
        Access::SlideBuffer(*myController) = 0.7f;
        myController->SetState(row.myTo);
        ASSERT_EQ(Current(), row.myTo);
        EXPECT_EQ(Access::JumpBuffer(*myController), row.myKept ? 0.8f : -1.0f);
        EXPECT_EQ(Access::SlideBuffer(*myController), row.myKept ? 0.7f : -1.0f);
    }
}

TEST_F(PlayerActionTest, AnAirKickIntoAWallKicksOffItButAHazardWallDoesNot)
{
    // Both wall kinds run in one test. TearDown and SetUp rebuild the fixture each pass, so the
    // second run starts from a clean scene.
    for (int hazard : {0, 1})
    {
        SCOPED_TRACE(hazard);
        TearDown();
        SetUp();
        Start();
        Floor();
        // The two layer values differ only in the hazard case. Nothing else about the wall
        // changes.
        Block("Wall", {300.0f, 600.0f, 0.0f}, {20.0f, 600.0f, 400.0f}, hazard ? 0x11 : 1);
        // The player starts at x 200, close enough to the wall at x 300 to reach it with one kick.
        MakePlayer({200.0f, 200.0f, 0.0f});
        ASSERT_TRUE(StepUntil(State::Airborne));
        Key(SDL_SCANCODE_D, true);
        Key(SDL_SCANCODE_SPACE, true);
        Step();
        Key(SDL_SCANCODE_SPACE, false);
        Key(SDL_SCANCODE_D, false);
        if (hazard)
        {
            // Ten frames give a kick time to reach the wall. Against a hazard wall no KickedWall
            // state and no kick object may appear.
            Steps(10);
            EXPECT_NE(Current(), State::KickedWall);
            EXPECT_EQ(CountObjects("WallKick Object"), 0u);
            continue;
        }
        ASSERT_TRUE(StepUntil(State::KickedWall, 0.5f));
        // The forward vector flips to -x, so the player now faces away from the wall it kicked.
        EXPECT_NEAR(myPlayer->GetTransform().GetForward().x, -1.0f, 1e-3f) << "reflected off the wall";
        EXPECT_LT(Velocity().x, 0.0f);
        EXPECT_EQ(CountObjects("WallKick Object"), 1u);
        // 2.1 s is 126 frames, long enough for the single kick object to be destroyed.
        Steps(static_cast<int>(2.1f / Dt));
        EXPECT_EQ(CountObjects("WallKick Object"), 0u);
    }
}

TEST_F(PlayerActionTest, APlungeDropsLandsAndJumpsAgainWithoutTheLandingSounds)
{
    DropFromHigh();
    // Left shift in the air begins the plunge. On the ground the same key starts a slide, as a
    // later test shows.
    Press(SDL_SCANCODE_LSHIFT);
    ASSERT_EQ(Current(), State::PlungeChannel);
    Steps(4); // the fall already under way settles
    const float held = Position().y;
    ASSERT_TRUE(StepUntil(State::Plunge, 1.0f));
    EXPECT_NEAR(Position().y, held, 1.0f) << "the channel hangs in the air";
    // The plunge's downward speed is at least the plunge force, with 1 of slack.
    EXPECT_LE(Velocity().y, -S.myPlungeForce + 1.0f);
    ASSERT_TRUE(StepUntil(State::PlungeFinish, 1.0f));
    // Exactly one particle object is spawned when the plunge hits the ground.
    EXPECT_EQ(CountObjects("TemporaryParticle"), 1u) << "the plunge hit on the ground";
    Press(SDL_SCANCODE_SPACE);
    ASSERT_EQ(Current(), State::PlungeJump);
    EXPECT_GT(Velocity().y, S.myPlungeJumpForce - 100.0f);
    ASSERT_TRUE(StepUntil(State::Landing));
    // A previous state of Airborne shows the plunge jump handed over to Airborne before landing.
    EXPECT_EQ(myController->GetPreviousState(), State::Airborne);
}

TEST_F(PlayerActionTest, ALockedPickupRunsItsSequenceAndUnlocksOnce)
{
    // This scene is used because it starts with the slide locked, which the next line checks.
    StartOnFloor("UE_Level1");
    ASSERT_FALSE(Access::SlideUnlocked(*myController));
    GameObject* pickup = Trigger("Pickup", {300.0f, 60.0f, 0.0f}, {40.0f, 60.0f, 40.0f}, 0x20);
    pickup->AddTag("Pickup_Slide");
    // The script graph component on the player receives the arguments checked after the sequence.
    ScriptGraphComponent* graphs = myPlayer->AddComponent<ScriptGraphComponent>();
    Key(SDL_SCANCODE_D, true);
    ASSERT_TRUE(StepUntil(State::AbilitySequenceSlide));
    Key(SDL_SCANCODE_D, false);
    // While the sequence runs, the player is snapped to the pickup's x of 300.
    EXPECT_NEAR(Position().x, 300.0f, 1e-3f) << "moved onto the pickup";
    EXPECT_FALSE(Access::SlideUnlocked(*myController));
    // The clip runs out: the pickup trigger, once.
    for (int i = 0; i < 90 && !Access::SequenceDone(*myController); ++i)
        Step();
    EXPECT_TRUE(Access::SlideUnlocked(*myController));
    // Looking up the key first turns a missing argument into an assertion failure instead of a
    // crash.
    const PinValue* pickupValue = graphs->GetArguments().find("Pickup") != graphs->GetArguments().end()
                                      ? &graphs->GetArguments().find("Pickup")->second
                                      : nullptr;
    ASSERT_NE(pickupValue, nullptr);
    ASSERT_NE(pickupValue->Get<int>(), nullptr);
    EXPECT_EQ(*pickupValue->Get<int>(), 1);
    const auto device = graphs->GetArguments().find("DeviceType");
    ASSERT_NE(device, graphs->GetArguments().end());
    EXPECT_EQ(*device->second.Get<int>(), 0);

    // An unlocked ability's pickup is ignored.
    myController->SetState(State::Idle);
    myPlayer->GetTransform().SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    Steps(5);
    Key(SDL_SCANCODE_D, true);
    Steps(60);
    Key(SDL_SCANCODE_D, false);
    EXPECT_NE(Current(), State::AbilitySequenceSlide);
}

TEST_F(PlayerActionTest, TheFinalPickupEndsInTheOutroAndThePlayerLivesOnWithoutItsCapsule)
{
    StartOnFloor();
    // Touching this trigger starts FinalSequence; the shadow component is added to check that it
    // is removed as well.
    Trigger("FinalPickup", {300.0f, 60.0f, 0.0f}, {40.0f, 60.0f, 40.0f}, 0x80);
    myPlayer->AddComponent<ShadowBeneathComponent>();
    Key(SDL_SCANCODE_D, true);
    ASSERT_TRUE(StepUntil(State::FinalSequence));
    Key(SDL_SCANCODE_D, false);
    // One extra frame lets the capsule controller and the shadow be removed from the player.
    Step();
    EXPECT_EQ(myPlayer->GetComponent<CapsuleControllerComponent>(), nullptr);
    EXPECT_EQ(myPlayer->GetComponent<ShadowBeneathComponent>(), nullptr);
    EXPECT_EQ(MovementAccess::Capsule(*myMovement), nullptr);
    // Die(true) is called while in FinalSequence, and the state must not change.
    myController->Die(true); // terminal: no death here
    EXPECT_EQ(Current(), State::FinalSequence);
    // 30 s more, keys pressed, nothing reaches the freed capsule (AddressSanitizer checks).
    for (int i = 0; i < static_cast<int>(30.0f / Dt); ++i)
    {
        // Space goes down on every twentieth frame and is up otherwise, giving 90 fresh presses
        // over 1800 frames.
        Key(SDL_SCANCODE_SPACE, i % 20 == 0);
        Step();
    }
    EXPECT_EQ(Current(), State::FinalSequence);
    // Both flags stay set through 30 s of input, after the single request for the outro.
    EXPECT_TRUE(Access::SequenceDone(*myController)) << "the outro was asked for once";
    EXPECT_TRUE(Access::ScreenShown(*myController));
}

TEST_F(PlayerActionTest, FourAlternatingEmotePressesWithinASecondEachStartTheEmote)
{
    StartOnFloor();
    // Presses of 1, 2, 1 come 20 frames (a third of a second) apart, well inside a second, and
    // none of them may start the emote.
    for (SDL_Scancode key : {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_1})
    {
        Press(key);
        Steps(20);
        EXPECT_EQ(Current(), State::Idle);
    }
    // The fourth alternating press completes the combo in the same frame.
    Press(SDL_SCANCODE_2);
    EXPECT_EQ(Current(), State::Emote);
    ASSERT_TRUE(StepUntil(State::Idle));

    // A gap over a second starts the count again.
    Press(SDL_SCANCODE_1);
    Press(SDL_SCANCODE_2);
    // 70 frames is about 1.17 s, more than a second, so the next two presses start a fresh count
    // of 2.
    Steps(70);
    Press(SDL_SCANCODE_1);
    Press(SDL_SCANCODE_2);
    EXPECT_EQ(Current(), State::Idle);
    EXPECT_EQ(Access::EmotePresses(*myController), 2) << "counting began again after the gap";
}

TEST_F(PlayerActionTest, ResetTransformRestoresTheStartPoseAfterReparenting)
{
    Start();
    GameObject* lever = Create("Lever");
    lever->GetTransform().SetPosition(Vector3f(100.0f, 20.0f, -50.0f));
    // The ResetComponent is added while the lever stands at (100, 20, -50), which is the pose it
    // must restore.
    ResetComponent* reset = lever->AddComponent<ResetComponent>();
    GameObject* platform = Create("Platform");
    platform->GetTransform().SetPosition(Vector3f(400.0f, 0.0f, 0.0f));
    // The platform is turned 0.7 rad about y, so any mix-up between local and world space would
    // miss the start point.
    platform->GetTransform().SetRotation(Quaternion::CreateFromAxisAngle({0.0f, 1.0f, 0.0f}, 0.7f));
    // One frame runs before reparenting, while the lever is still at its start pose.
    Frame();
    lever->GetTransform().SetParent(&platform->GetTransform());
    lever->GetTransform().SetLocalPosition(Vector3f(5.0f, 5.0f, 5.0f));
    platform->GetTransform().SetPosition(Vector3f(-300.0f, 50.0f, 0.0f));
    // After reparenting, the local offset and the platform move together place the lever far from
    // its start. The reset must bring it back in world space.
    reset->ResetTransform();
    const Vector3f at = lever->GetTransform().GetPosition();
    EXPECT_NEAR(at.x, 100.0f, 1e-2f);
    EXPECT_NEAR(at.y, 20.0f, 1e-2f);
    EXPECT_NEAR(at.z, -50.0f, 1e-2f);
}

TEST_F(PlayerActionTest, TheShadowLiesOnTheGroundAndSinksOutOfSightOverAPit)
{
    Start();
    // The island spans x from -200 to 200. Placing the player at x 1000 puts it over open ground.
    Block("Island", {0.0f, -50.0f, 0.0f}, {200.0f, 50.0f, 200.0f});
    MakePlayer();
    ShadowBeneathComponent* shadow = myPlayer->AddComponent<ShadowBeneathComponent>();
    Settle();
    ASSERT_NE(shadow->GetShadowObject(), nullptr);
    EXPECT_EQ(shadow->GetShadowObject()->GetName(), "PlayerShadow");
    // On the island the shadow lies 1 above the ground.
    EXPECT_NEAR(shadow->GetShadowObject()->GetTransform().GetPosition().y, 1.0f, 0.01f);
    myPlayer->GetTransform().SetPosition(Vector3f(1000.0f, 300.0f, 0.0f));
    Step();
    const Vector3f at = shadow->GetShadowObject()->GetTransform().GetPosition();
    // With no ground below, the shadow sits 5000 under the player.
    EXPECT_NEAR(at.y, Position().y - 5000.0f, 1.0f);
    myPlayer->GetTransform().SetPosition(Vector3f(0.0f, 300.0f, 0.0f));
    Step();
    // Moving back over the island puts the shadow back on the ground within one frame.
    EXPECT_NEAR(shadow->GetShadowObject()->GetTransform().GetPosition().y, 1.0f, 0.01f);
}

TEST_F(PlayerActionTest, AFallingPlayerGrabsALedgeHangsBelowItAndClimbsOnTop)
{
    Start();
    Floor();
    // A block whose near face is at x = 100 and whose top is at y = 250.
    Block("Ledge", {200.0f, 125.0f, 0.0f}, {100.0f, 125.0f, 300.0f});
    MakePlayer({60.0f, -300.0f, 0.0f}); // drops from 200, beside the wall
    // The player faces +x, toward the wall, before the fall.
    myPlayer->GetTransform().LookInDirection(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    Key(SDL_SCANCODE_D, true); // steer into the wall while falling
    ASSERT_TRUE(StepUntil(State::LedgeGrabBegin, 2.0f));
    Key(SDL_SCANCODE_D, false);
    const float grabbedAt = Position().y;
    // The grab height may not be more than 25 above the top minus the minimum ledge height.
    EXPECT_LE(grabbedAt, 250.0f - S.myLedgeMinHeight + 25.0f);
    ASSERT_TRUE(StepUntil(State::LedgeGrab, 1.0f));
    // Ninety frames of hanging check that LedgeGrab holds without input.
    Steps(90);
    EXPECT_EQ(Current(), State::LedgeGrab);
    const float r = myCapsule->GetRadius();
    EXPECT_NEAR(Position().y, 250.0f + S.myLedgeGrabPointHeightOffset, 2.0f);
    // The player hangs the capsule radius plus 2 off the face. A radius of 30 would give x 68.
    EXPECT_NEAR(Position().x, 100.0f - (r + 2.0f), 2.0f);
    EXPECT_NEAR(myPlayer->GetTransform().GetForward().x, 1.0f, 1e-2f) << "facing the wall";

    // Jump: up by the ledge force, onto the top.
    Press(SDL_SCANCODE_SPACE);
    ASSERT_EQ(Current(), State::LedgeClimb);
    EXPECT_NEAR(Velocity().y, S.myLedgeJumpForce, 1.0f);
    // The climb jump arms the jump cap on the movement component.
    EXPECT_TRUE(myMovement->IsJumpCapArmed());
    // D held during the climb carries the player over the edge and onto the top.
    Key(SDL_SCANCODE_D, true);
    ASSERT_TRUE(StepUntil(State::Landing, 2.0f));
    Key(SDL_SCANCODE_D, false);
    ASSERT_TRUE(StepUntil(State::Idle, 2.0f));
    EXPECT_NEAR(Position().y, 250.0f, 2.0f) << "standing on the top";
    // Ending past x 100 shows the player stands on the block, not back on the floor.
    EXPECT_GT(Position().x, 100.0f);
}

TEST_F(PlayerActionTest, PullingBackLetsGoAndNoGrabHappensTooNearTheGround)
{
    Start();
    Floor();
    Block("Ledge", {200.0f, 125.0f, 0.0f}, {100.0f, 125.0f, 300.0f});
    MakePlayer({60.0f, -300.0f, 0.0f});
    myPlayer->GetTransform().LookInDirection(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    Key(SDL_SCANCODE_D, true);
    ASSERT_TRUE(StepUntil(State::LedgeGrab, 3.0f));
    Key(SDL_SCANCODE_D, false);
    Steps(5);
    // The stick pulled away from the wall ("Movement" pressed this frame).
    Key(SDL_SCANCODE_A, true);
    Step();
    EXPECT_EQ(Current(), State::Airborne);
    Key(SDL_SCANCODE_A, false);

    // A ledge 150 high could only be grabbed with the feet 50 or less above the floor: inside the
    // clear air needed below, so it never is.
    TearDown();
    SetUp();
    Start();
    Floor();
    Block("Low", {200.0f, 75.0f, 0.0f}, {100.0f, 75.0f, 300.0f});
    MakePlayer({60.0f, -300.0f, 0.0f});
    myPlayer->GetTransform().LookInDirection(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    // No key is held here. The player just drops beside the low block and must never begin a grab.
    for (int i = 0; i < 90; ++i)
    {
        Step();
        EXPECT_NE(Current(), State::LedgeGrabBegin);
    }
    // After 1.5 s the player has landed on the floor and is Idle.
    EXPECT_EQ(Current(), State::Idle);

    // A low step (top 90 cm) is never grabbed: below the lowest ledge height.
    TearDown();
    SetUp();
    Start();
    Floor();
    Block("Step", {200.0f, 45.0f, 0.0f}, {100.0f, 45.0f, 300.0f});
    MakePlayer({60.0f, -300.0f, 0.0f});
    myPlayer->GetTransform().LookInDirection(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    // D stays held against the step for 2 s, and it still may not be grabbed.
    Key(SDL_SCANCODE_D, true);
    for (int i = 0; i < 120; ++i)
    {
        Step();
        EXPECT_NE(Current(), State::LedgeGrabBegin);
    }
    Key(SDL_SCANCODE_D, false);
}

TEST_F(PlayerActionTest, FootstepEventsMakeDustOnlyWhileWalking)
{
    StartOnFloor();
    CommonUtilities::TEventManager& events = myMesh->GetAnimationPlayer().GetEventManager();
    // Returns 0 when there is no particle component or it has no particle system, so the count
    // works before any dust exists.
    auto countEmitters = [&]() {
        ParticleSystemComponent* particles = myPlayer->GetComponent<ParticleSystemComponent>();
        return particles && particles->GetParticleSystem() ? particles->GetParticleSystem()->GetEmitters().size() : 0u;
    };
    // The component is added before the first count, so the baseline includes whatever emitters it
    // starts with.
    myPlayer->AddComponent<ParticleSystemComponent>();
    const std::size_t before = countEmitters();
    // A footstep event is queued and dispatched straight to the animation's event manager, without
    // any clip playing.
    events.QueueEvent(CommonUtilities::StringId("P_STEP_SOURCE"));
    events.DispatchQueuedEvents();
    Step();
    EXPECT_EQ(countEmitters(), before) << "Idle drops the event";

    Key(SDL_SCANCODE_D, true);
    // Three frames of D are enough to reach Walking, which the assert confirms before the event is
    // sent.
    Steps(3);
    ASSERT_EQ(Current(), State::Walking);
    events.QueueEvent(CommonUtilities::StringId("P_STEP_SOURCE"));
    events.DispatchQueuedEvents();
    Step();
    Key(SDL_SCANCODE_D, false);
    EXPECT_EQ(countEmitters(), before + 1) << "a dust emitter while walking";
}

TEST_F(PlayerActionTest, ASlideJumpKeepsTheTrailAndTurnsAirborneAtItsDuration)
{
    StartOnFloor();
    // The trail component starts inactive and stays off while the player stands still.
    AfterImageComponent* trail = myPlayer->AddComponent<AfterImageComponent>();
    Step();
    EXPECT_FALSE(trail->IsActive());
    Key(SDL_SCANCODE_D, true);
    Steps(20);
    // Left shift with D held on the ground starts a slide, not the plunge it starts in the air.
    Key(SDL_SCANCODE_LSHIFT, true);
    Step();
    Key(SDL_SCANCODE_LSHIFT, false);
    ASSERT_EQ(Current(), State::Sliding);
    EXPECT_TRUE(trail->IsActive());
    Steps(5);
    Press(SDL_SCANCODE_SPACE);
    ASSERT_EQ(Current(), State::SlideJump);
    EXPECT_FLOAT_EQ(Velocity().y, S.mySlideJumpForce);
    EXPECT_TRUE(trail->IsActive()) << "leaving Sliding for SlideJump keeps the trail";
    // The capsule height reads 80 during the slide jump.
    EXPECT_FLOAT_EQ(myCapsule->GetHeight(), 80.0f);
    float time = 0.0f;
    while (Current() == State::SlideJump && time < 2.0f)
    {
        Step();
        time += Dt;
    }
    Key(SDL_SCANCODE_D, false);
    EXPECT_EQ(Current(), State::Airborne);
    // Time in SlideJump should equal its duration, within one frame.
    EXPECT_NEAR(time, S.mySlideJumpDuration, Dt + 1e-4f);
    EXPECT_FALSE(trail->IsActive()) << "leaving SlideJump stops it";
}

TEST_F(PlayerActionTest, ADiagonalStickInASlideJumpSteersOnlySideways)
{
    StartOnFloor();
    myPlayer->GetTransform().LookInDirection(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f));
    // SlideJump is entered directly and the input lock is cleared, so the stick counts on the very
    // next frame.
    myController->SetState(State::SlideJump);
    Access::InputLock(*myController) = 0.0f;
    // Starting from zero velocity makes each component equal to exactly one frame of force.
    myCapsule->SetVelocity(Vector3f());
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_W, true);
    Step();
    Key(SDL_SCANCODE_D, false);
    Key(SDL_SCANCODE_W, false);
    // The slide pushes forward (+z) by dt x SlideForce; the stick adds only its x part.
    EXPECT_NEAR(Velocity().x, Dt * S.myAirMovementForce, 0.5f);
    EXPECT_NEAR(Velocity().z, Dt * S.mySlideForce, 0.5f);
}

TEST_F(PlayerActionTest, AbilityPickUpRunsTheInteractionOnInteractAfterHalfASecond)
{
    StartOnFloor();
    Create("SlidePickup")->AddTag("Pickup_Slide");
    ScriptGraphComponent* graphs = myPlayer->AddComponent<ScriptGraphComponent>();
    Step();
    myController->SetState(State::AbilitySequenceSlide);
    // AbilityPickUp is entered through AbilitySequenceSlide, the order the test treats as the
    // normal way in.
    myController->SetState(State::AbilityPickUp);
    // A press on the first frame in the state is ignored. No Interact argument is set.
    Press(SDL_SCANCODE_E);
    EXPECT_EQ(graphs->GetArguments().count("Interact"), 0u) << "too early";
    // 30 more frames bring the time in the state past half a second, so the next press runs the
    // interaction.
    Steps(30);
    Press(SDL_SCANCODE_E);
    const auto interact = graphs->GetArguments().find("Interact");
    ASSERT_NE(interact, graphs->GetArguments().end());
    EXPECT_TRUE(*interact->second.Get<bool>());
    EXPECT_EQ(myScene->GetGameObjectManager()->FindGameObjectWithTag("Pickup_Slide"), nullptr) << "destroyed";
    EXPECT_EQ(Current(), State::AbilityPickUp) << "the script decides what follows";
}

TEST_F(PlayerActionTest, HitLeverTurnsTowardTheLeverStopsAndReturnsToIdleAfterItsClip)
{
    StartOnFloor();
    // Twenty frames of W get the player Walking, so the test can check that HitLever stops the
    // motion.
    Key(SDL_SCANCODE_W, true);
    Steps(20);
    Key(SDL_SCANCODE_W, false);
    ASSERT_EQ(Current(), State::Walking);
    // The lever is 300 to the left and 50 higher. The turn ignores the height, so the player faces
    // straight along -x.
    myController->HitLever(Position() + Vector3f(-300.0f, 50.0f, 0.0f));
    EXPECT_EQ(Current(), State::HitLever);
    EXPECT_NEAR(myPlayer->GetTransform().GetForward().x, -1.0f, 1e-3f) << "facing the lever, level";
    EXPECT_NEAR(myPlayer->GetTransform().GetForward().y, 0.0f, 1e-3f);
    EXPECT_EQ(HorizontalSpeed(), 0.0f);
    float time = 0.0f;
    // Frames are counted until HitLever ends, capped at 2 s. The count should match the clip
    // length within two frames.
    while (Current() == State::HitLever && time < 2.0f)
    {
        Step();
        time += Dt;
    }
    EXPECT_EQ(Current(), State::Idle);
    EXPECT_NEAR(time, 0.4f, 2.0f * Dt + 1e-4f) << "the test clip's length";
}
