// The player's state machine: its defaults, the start (settings, unlocks), the rules of SetState
// and the per-state work that needs no scripted input.

#include "PlayerTestSupport.h"

#include "foundation/Event.h"
#include "scripting/ScriptGraphComponent.h"

#include <gtest/gtest.h>

using namespace PlayerTest;
using State = EntityStateType;

namespace
{
// The fixture adds nothing to PlayerFixture; its only role is to give these tests their own suite
// name.
class PlayerControllerTest : public PlayerFixture
{
};
} // namespace

// The controller and movement component here are built without Start or settings. Access and
// MovementAccess reach their private fields, and -1 marks the buffers and the death countdown as
// unset.
TEST(PlayerControllerDefaults, TheConstructorSetsTheDocumentedValues)
{
    PlayerControllerComponent controller;
    EXPECT_EQ(controller.GetCurrentState(), State::EMPTY);
    EXPECT_EQ(Access::CameraLift(controller), 50.0f);
    EXPECT_EQ(Access::AirKickCharges(controller), 3);
    EXPECT_EQ(Access::MinimumAirTime(controller), 0.1f);
    EXPECT_EQ(Access::DeathScreenDelay(controller), 0.5f);
    EXPECT_EQ(Access::DeathScreenFadeOut(controller), 0.2f);
    EXPECT_EQ(Access::DeathScreenFadeIn(controller), 0.1f);
    EXPECT_EQ(Access::DeathScreenCountdown(controller), -1.0f);
    EXPECT_EQ(Access::JumpBuffer(controller), -1.0f);
    EXPECT_EQ(Access::SlideBuffer(controller), -1.0f);
    EXPECT_EQ(controller.GetStateTime(), 0.0f);
    EXPECT_EQ(Access::InputLock(controller), 0.0f);
    EXPECT_FALSE(Access::SlideUnlocked(controller) || Access::AirKickUnlocked(controller) ||
                 Access::PlungeUnlocked(controller));
    EXPECT_FALSE(Access::SequenceDone(controller) || Access::ScreenShown(controller) || controller.GetDanceFlag());
    // The settings stay zero until they are loaded.
    EXPECT_EQ(Access::Settings(controller).myJumpForce, 0.0f) << "settings stay 0 until loaded";

    PlayerMovementComponent movement;
    EXPECT_EQ(MovementAccess::FacingThreshold(movement), 0.95f);
    EXPECT_FALSE(movement.IsJumpCapArmed());
}

TEST_F(PlayerControllerTest, StartLoadsTheSettingsEverywhereAndEntersIdle)
{
    // Every test here uses this order: scene, floor, player, then one Step. That step loads the
    // settings and enters Idle.
    Start();
    Floor();
    MakePlayer();
    Step();
    ASSERT_EQ(Current(), State::Idle);
    // Idle is the first state ever set, so the previous state is still EMPTY.
    EXPECT_EQ(myController->GetPreviousState(), State::EMPTY);

    // The game's file, as the table copies it.
    EXPECT_EQ(S.myJumpForce, 1000.0f);
    EXPECT_EQ(Access::Settings(*myController).myJumpForce, S.myJumpForce);
    EXPECT_EQ(Access::Settings(*myController).myMaxJumpHeight, S.myMaxJumpHeight);
    EXPECT_EQ(Access::Settings(*myController).myLedgeGrabPointHeightOffset, S.myLedgeGrabPointHeightOffset);
    EXPECT_EQ(Access::Settings(*myController).myAirborneDelay, S.myAirborneDelay);
    EXPECT_EQ(Access::Settings(*myController).myBubbleDashVerticalForce, S.myBubbleDashVerticalForce);
    EXPECT_EQ(Access::Settings(*myController).myMaxFearDistance, S.myMaxFearDistance);
    EXPECT_EQ(MovementAccess::WalkMaxVelocity(*myMovement), 650.0f);
    EXPECT_EQ(MovementAccess::WalkForce(*myMovement), S.myWalkForce);
    EXPECT_EQ(MovementAccess::BreakFriction(*myMovement), S.myBreakFriction);
    EXPECT_EQ(MovementAccess::SlideMaxVelocity(*myMovement), 1100.0f);
    EXPECT_EQ(MovementAccess::RotationSpeed(*myMovement), S.myRotationSpeed);
    EXPECT_EQ(MovementAccess::BubbleEnterDuration(*myMovement), S.myBubbleEnterDuration);
    EXPECT_EQ(MovementAccess::MaxJumpBreakCoEfficient(*myMovement), S.myMaxJumpBreakCoEfficient);
    // The 35 step height reaches the physics controller as its step offset.
    EXPECT_EQ(Access::Settings(*myController).myStepHeight, 35.0f);
    ASSERT_NE(myCapsule->GetController(), nullptr);
    EXPECT_FLOAT_EQ(myCapsule->GetController()->GetControllerDesc().stepOffset, 35.0f);
    // Start lifts the player 500 so it drops onto the floor.
    EXPECT_GT(Position().y, 450.0f);
}

TEST_F(PlayerControllerTest, APartialSettingsFileLeavesTheRestAtZero)
{
    // Only two keys are given. Every other value must stay 0 and not fall back to a built-in
    // default.
    mySettingsText = R"({ "Force": { "WalkForce": 1234 }, "Timing": { "DeadDuration": 9 } })";
    Start();
    Floor();
    MakePlayer();
    Step();
    EXPECT_EQ(MovementAccess::WalkForce(*myMovement), 1234.0f);
    EXPECT_EQ(Access::Settings(*myController).myJumpForce, 0.0f);
    EXPECT_EQ(Access::Settings(*myController).myStepHeight, 0.0f);
    EXPECT_FLOAT_EQ(myCapsule->GetController()->GetControllerDesc().stepOffset, 0.0f);
    // A file exists, so the missing-settings message naming it must not appear.
    EXPECT_FALSE(myLog.Contains("PSET_PlayerSettings"));

    // Without "Force/JumpForce" a jump gives no upward speed.
    Settle();
    Key(SDL_SCANCODE_SPACE, true);
    Step();
    EXPECT_EQ(Current(), State::Jump);
    // With a jump force of 0, nothing lifts the player, and the vertical speed cannot rise above
    // 0.
    EXPECT_LE(Velocity().y, 0.0f);
}

TEST_F(PlayerControllerTest, MissingSettingsAreNamedAndLeaveEveryValueAtZero)
{
    // Without a file, the missing name is logged and every value stays 0.
    mySettingsText.clear(); // no file at all
    Start();
    Floor();
    MakePlayer();
    Step();
    EXPECT_TRUE(myLog.Contains("PSET_PlayerSettings"));
    // Idle first; with an airborne delay of 0 it falls in the same frame.
    EXPECT_EQ(Current(), State::Airborne);
    EXPECT_EQ(myController->GetPreviousState(), State::Idle);
    // The walk maximum also comes from the file, so it stays 0.
    EXPECT_EQ(MovementAccess::WalkMaxVelocity(*myMovement), 0.0f);
    EXPECT_EQ(Access::Settings(*myController).myJumpForce, 0.0f);
}

TEST_F(PlayerControllerTest, UnlocksFollowTheSceneName)
{
    struct Case
    {
        const char* myScene;
        bool mySlide, myAirKick, myPlunge;
    };
    // Level1 and its sub-scene unlock nothing. Level2 unlocks slide and air kick. Level3 and
    // GymScene unlock all three.
    for (const Case& c : {Case{"UE_Level1", false, false, false}, Case{"UE_Level1_Sub", false, false, false},
                          Case{"UE_Level2_Caves", true, true, false}, Case{"UE_Level3", true, true, true},
                          Case{"GymScene", true, true, true}})
    {
        SCOPED_TRACE(c.myScene);
        // Each scene needs a fresh fixture, so the fixture is torn down and rebuilt by hand inside
        // this one test.
        TearDown();
        SetUp();
        Start(c.myScene);
        MakePlayer();
        Step();
        EXPECT_EQ(Access::SlideUnlocked(*myController), c.mySlide);
        EXPECT_EQ(Access::AirKickUnlocked(*myController), c.myAirKick);
        EXPECT_EQ(Access::PlungeUnlocked(*myController), c.myPlunge);
    }
}

TEST_F(PlayerControllerTest, SetStateRules)
{
    Start();
    Floor();
    MakePlayer();
    Settle();
    ASSERT_EQ(Current(), State::Idle);

    // Inactive has no work of its own, so nothing else changes the state meanwhile.
    myController->SetState(State::Inactive);
    Steps(3);
    const float time = myController->GetStateTime();
    // Three frames of 1/60 s add up to a state time of 0.05 s.
    EXPECT_NEAR(time, 3.0f / 60.0f, 1e-5f);

    // Refused values leave state, previous state and state time alone.
    for (State refused : {State::EMPTY, State::Running, State::Shooting, State::COUNT})
    {
        // The flag is cleared first, so a false result afterwards proves the refused call set
        // nothing.
        myController->SetStateChanged(false);
        myController->SetState(refused);
        EXPECT_EQ(Current(), State::Inactive) << static_cast<int>(refused);
        EXPECT_EQ(myController->GetPreviousState(), State::Idle);
        EXPECT_EQ(myController->GetStateTime(), time);
        EXPECT_FALSE(myController->HasStateChanged());
    }

    // The same state again only copies it into the previous state; time keeps running.
    myController->SetState(State::Inactive);
    EXPECT_EQ(myController->GetPreviousState(), State::Inactive);
    EXPECT_EQ(myController->GetStateTime(), time);
    EXPECT_FALSE(myController->HasStateChanged());
    Step();
    EXPECT_GT(myController->GetStateTime(), time);

    // TurnLeft and TurnRight are accepted without actions.
    myController->SetState(State::TurnLeft);
    EXPECT_EQ(Current(), State::TurnLeft);
    EXPECT_EQ(myController->GetStateTime(), 0.0f);
    myController->SetState(State::Idle);

    // So is a number outside the enumeration (a script's): no work on entry, in its frames or on
    // leaving it.
    for (int number : {static_cast<int>(State::COUNT) + 5, -3})
    {
        // Numbers that name no enumerator, above COUNT and below zero, come in through a cast, as
        // a script could send them.
        const State unknown = static_cast<State>(number);
        myController->SetState(unknown);
        EXPECT_EQ(Current(), unknown) << number;
        Steps(2);
        EXPECT_EQ(Current(), unknown) << number;
        myController->SetState(State::Idle);
        EXPECT_EQ(Current(), State::Idle) << number;
    }
}

TEST_F(PlayerControllerTest, AnAirKickWithoutChargesBecomesAirborne)
{
    Start();
    Floor();
    MakePlayer();
    Settle();
    myController->SetState(State::Jump);
    // The charges are zeroed directly so the kick has none to spend.
    Access::AirKickCharges(*myController) = 0;
    // An air kick with no charges turns into Airborne; Jump stays as the previous state.
    myController->SetState(State::AirKick);
    EXPECT_EQ(Current(), State::Airborne);
    EXPECT_EQ(myController->GetPreviousState(), State::Jump);
    EXPECT_EQ(Access::AirKickCharges(*myController), 0);

    // With charges it spends one.
    Access::AirKickCharges(*myController) = 2;
    // With 2 charges the kick is accepted and leaves 1.
    myController->SetState(State::AirKick);
    EXPECT_EQ(Current(), State::AirKick);
    EXPECT_EQ(Access::AirKickCharges(*myController), 1);
    // Leaving Airborne cleared the buffers.
    EXPECT_EQ(Access::JumpBuffer(*myController), -1.0f);
}

TEST_F(PlayerControllerTest, AStateChangeKeepsItsReasonUntilTheNext)
{
    PlayerControllerComponent fresh;
    EXPECT_STREQ(fresh.GetTransitionReason(), "");
    Start();
    Floor();
    MakePlayer();
    Settle();
    myController->SetState(State::Jump, "test jump");
    EXPECT_STREQ(myController->GetTransitionReason(), "test jump");
    myController->SetState(State::Jump, "again");
    // A repeated state is not a change, so its reason is dropped.
    EXPECT_STREQ(myController->GetTransitionReason(), "test jump") << "no change, no new reason";
    myController->SetState(State::EMPTY, "refused");
    EXPECT_STREQ(myController->GetTransitionReason(), "test jump") << "a refused state keeps the last reason";
    Access::AirKickCharges(*myController) = 0;
    myController->SetState(State::AirKick, "kick");
    // The controller supplies its own reason for turning the kick into Airborne, replacing the
    // caller's.
    EXPECT_STREQ(myController->GetTransitionReason(), "no air-kick charges left");
    BaseControllerComponent& base = *myController;
    // A call made through the base-class reference records a fixed reason of its own.
    base.SetState(State::Idle);
    EXPECT_STREQ(myController->GetTransitionReason(), "set by another component");
}

// The frame's input is one record: what each button did this frame and the movement, read once.
TEST_F(PlayerControllerTest, TheFramesInputIsReadIntoOneRecord)
{
    // A null input source gives an all-false record with zero movement.
    const PlayerInput none = PlayerInput::Read(nullptr);
    EXPECT_FALSE(none.myJump.myPressed || none.myJump.myHeld || none.myJump.myReleased || none.myKeyboardMouse);
    EXPECT_EQ(none.myPlanar, Vector2f());

    Start();
    struct Row
    {
        SDL_Scancode myKey;
        // A pointer to member lets one loop check each button's field in turn.
        PlayerButton PlayerInput::*myButton;
    };
    const Row rows[] = {{SDL_SCANCODE_SPACE, &PlayerInput::myJump},
                        {SDL_SCANCODE_C, &PlayerInput::mySlide},
                        {SDL_SCANCODE_E, &PlayerInput::myInteract},
                        {SDL_SCANCODE_W, &PlayerInput::myMovement},
                        {SDL_SCANCODE_1, &PlayerInput::myEmote1A}};
    for (const Row& row : rows)
    {
        Key(row.myKey, true);
        // One Update per frame: the first shows pressed and held, the second held only, and the
        // one after key-up shows released.
        myInput->Update();
        const PlayerInput down = PlayerInput::Read(myInput);
        EXPECT_TRUE((down.*row.myButton).myPressed && (down.*row.myButton).myHeld) << row.myKey;
        EXPECT_FALSE((down.*row.myButton).myReleased) << row.myKey;
        EXPECT_TRUE(down.myKeyboardMouse);
        // Pressing another key must not show up as a jump.
        EXPECT_FALSE(down.myJump.myPressed && row.myKey != SDL_SCANCODE_SPACE) << "only its own button";
        myInput->Update();
        const PlayerInput held = PlayerInput::Read(myInput);
        EXPECT_TRUE(!(held.*row.myButton).myPressed && (held.*row.myButton).myHeld) << row.myKey;
        Key(row.myKey, false);
        myInput->Update();
        const PlayerInput up = PlayerInput::Read(myInput);
        EXPECT_TRUE((up.*row.myButton).myReleased && !(up.*row.myButton).myHeld) << row.myKey;
    }
    Key(SDL_SCANCODE_D, true);
    myInput->Update();
    // The movement axis is read into myPlanar; D gives a positive x.
    EXPECT_GT(PlayerInput::Read(myInput).myPlanar.x, 0.0f) << "D moves right";
    Key(SDL_SCANCODE_D, false);
}

TEST_F(PlayerControllerTest, SlidingHalvesTheCapsuleAndDropsTheStepOffsetUntilItEnds)
{
    Start();
    Floor();
    MakePlayer();
    Settle();
    for (State next : {State::SlideJump, State::Airborne})
    {
        SCOPED_TRACE(static_cast<int>(next));
        // Sliding halves the capsule from 80 to 40 and removes the step offset. Both next states
        // must restore them, so the loop tries each.
        myController->SetState(State::Sliding);
        EXPECT_FLOAT_EQ(myCapsule->GetHeight(), 40.0f);
        EXPECT_FLOAT_EQ(myCapsule->GetController()->GetControllerDesc().stepOffset, 0.0f);
        myController->SetState(next);
        EXPECT_FLOAT_EQ(myCapsule->GetHeight(), 80.0f);
        EXPECT_FLOAT_EQ(myCapsule->GetController()->GetControllerDesc().stepOffset, S.myStepHeight);
        myController->SetState(State::Idle);
    }
}

TEST_F(PlayerControllerTest, WalkingOffAnEdgeIdlesThenFallsAtTheAirborneDelay)
{
    Start();
    Block("Ledge", {0.0f, -50.0f, 0.0f}, {100.0f, 50.0f, 100.0f});
    MakePlayer({0.0f, 0.0f, 60.0f});
    Settle();
    ASSERT_EQ(Current(), State::Idle);
    Key(SDL_SCANCODE_W, true);
    int frame = 0;
    // The 120-frame cap, two seconds at 60 frames a second, ends the loop if the player never
    // falls.
    while (Current() != State::Airborne && frame < 120)
    {
        Step();
        ++frame;
        if (!myCapsule->IsGrounded() && Current() != State::Airborne)
            Key(SDL_SCANCODE_W, false); // off the edge: let go
    }
    ASSERT_EQ(Current(), State::Airborne);
    EXPECT_EQ(myController->GetPreviousState(), State::Idle) << "without input Walking gives way to Idle";
    EXPECT_GE(Access::UngroundedTime(*myController), S.myAirborneDelay);
    // The fall starts once the ungrounded time reaches the delay, at most one frame later.
    EXPECT_LT(Access::UngroundedTime(*myController), S.myAirborneDelay + 1.0f / 60.0f + 1e-4f);
}

TEST_F(PlayerControllerTest, DeathPostsBothEventsFadesTheScreenAndRespawns)
{
    Start("PlayerTestScene", true);
    Floor();
    MakePlayer({0.0f, 0.0f, 0.0f});
    myCheckpoints->RegisterSpawnpoint(0, {0.0f, 0.0f, 300.0f}, Quaternion());
    Settle();

    // Deaths of earlier tests in this process may still be queued.
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    CommonUtilities::TEventListener global;
    global.SetEventManager(CommonUtilities::TGlobalEventManager::Get());
    CommonUtilities::StringId death;
    // The death event is matched by the hash written here, and the reset event by the script
    // component's id.
    death.myHash = 0xb17e2421u;
    CommonUtilities::StringId reset;
    reset.myHash = ScriptGraphComponent::ResetScriptsEventId;
    global.Subscribe(death);
    global.Subscribe(reset);

    // A single death puts the player in Dead and queues both events.
    myController->Die(false);
    EXPECT_EQ(Current(), State::Dead);
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    CommonUtilities::Event first, second, none;
    ASSERT_TRUE(global.PollEvent(first));
    ASSERT_TRUE(global.PollEvent(second));
    // Exactly two events arrive, in order: death, then reset. The death carries no payload.
    EXPECT_FALSE(global.PollEvent(none));
    EXPECT_EQ(first.myId, death);
    EXPECT_EQ(second.myId, reset);
    EXPECT_FALSE(first.myPayload.has_value());

    // A second death while Dead changes nothing.
    myController->Die(true);
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    EXPECT_FALSE(global.PollEvent(none));

    // The screen is shown after 0.5 s, the respawn follows at 0.6 s.
    const float dt = 1.0f / 60.0f;
    float time = 0.0f;
    while (!Access::ScreenShown(*myController) && time < 1.0f)
    {
        Step(dt);
        time += dt;
    }
    // The death screen appears 0.5 s after the death, within one frame.
    EXPECT_NEAR(time, 0.5f, dt + 1e-4f);
    while (Current() == State::Dead && time < 2.0f)
    {
        Step(dt);
        time += dt;
    }
    // Dead ends at 0.6 s, within one frame, with the player back in Idle.
    EXPECT_NEAR(time, 0.6f, dt + 1e-4f);
    EXPECT_EQ(Current(), State::Idle);
    EXPECT_EQ(myCheckpoints->myRespawns, 1);
    // The respawn puts the player at the registered spawn point, z = 300.
    EXPECT_NEAR(Position().z, 300.0f, 1.0f);
    EXPECT_GT(Access::DeathScreenCountdown(*myController), 0.0f);
    // After the respawn, the countdown is still running and one timed emitter is queued.
    EXPECT_EQ(Access::TimedEmitters(*myController).size(), 1u);

    // Ground input is ignored until the countdown runs out.
    Key(SDL_SCANCODE_SPACE, true);
    // Space is pressed during the countdown, yet the player stays in Idle.
    Step(dt);
    EXPECT_EQ(Current(), State::Idle);
    Key(SDL_SCANCODE_SPACE, false);
    // Forty frames of 1/60 s, about 0.67 s, run the countdown out and fire the queued emitter.
    Steps(40, dt);
    EXPECT_LE(Access::DeathScreenCountdown(*myController), 0.0f);
    EXPECT_TRUE(Access::TimedEmitters(*myController).empty());
    Key(SDL_SCANCODE_SPACE, true);
    Step(dt);
    // Once the countdown is over, the same key jumps.
    EXPECT_EQ(Current(), State::Jump);
}

TEST_F(PlayerControllerTest, OutsideALevelSceneTheDeadPlayerStaysDead)
{
    Start();
    Floor();
    MakePlayer();
    Settle();
    // After Start() with its defaults, 90 frames (1.5 s) pass and the player is still Dead.
    myController->Die(false);
    Steps(90);
    EXPECT_EQ(Current(), State::Dead);
}

TEST_F(PlayerControllerTest, TwoTimedEmittersDueInOneFrameBothFire)
{
    Start();
    Floor();
    MakePlayer();
    Step();
    // The emitters are added out of order, and two of them are due within the same frame.
    myController->AddTimedEmitter(0.05f, "PES_A");
    myController->AddTimedEmitter(0.5f, "PES_Later");
    myController->AddTimedEmitter(0.04f, "PES_B");
    // After 0.05 s both PES_A and PES_B have fired, and PES_Later has 0.5 − 0.05 = 0.45 s left.
    Steps(3); // 0.05 s
    ASSERT_EQ(Access::TimedEmitters(*myController).size(), 1u);
    EXPECT_EQ(Access::TimedEmitters(*myController)[0].myEmitterName, "PES_Later");
    EXPECT_NEAR(Access::TimedEmitters(*myController)[0].mySecondsLeft, 0.45f, 1e-4f);
}
