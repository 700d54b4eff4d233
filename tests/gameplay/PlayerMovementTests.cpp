// The player moved by scripted keys at the game's own numbers: running, braking, jumping at
// 30, 60 and 144 frames a second, the jump cap, the early release, sliding, the turn rule, fear,
// and the move into a dash bubble.

#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

using namespace PlayerTest;
using State = EntityStateType;

namespace
{
constexpr float Gravity = 1964.0f; // cm/s²

class PlayerMovementTest : public PlayerFixture
{
protected:
    void StartOnFloor(float aDeltaTime = 1.0f / 60.0f)
    {
        Start();
        Floor();
        MakePlayer();
        Settle(aDeltaTime);
        ASSERT_EQ(Current(), State::Idle);
        ASSERT_TRUE(myCapsule->IsGrounded());
    }
    // Replaces one number of the game's settings text ("Key": value).
    void SetSetting(const std::string& aKey, float aValue)
    {
        const std::regex pattern("\"" + aKey + "\": *-?[0-9.]+");
        mySettingsText = std::regex_replace(mySettingsText, pattern, "\"" + aKey + "\": " + std::to_string(aValue));
    }
};

class PlayerRateTest : public PlayerMovementTest, public ::testing::WithParamInterface<float>
{
};
} // namespace

TEST_P(PlayerRateTest, RunningReachesWalkMaxVelocityInTimeAndNeverPassesIt)
{
    const float dt = GetParam();
    {
        StartOnFloor(dt);
        Key(SDL_SCANCODE_D, true);
        float time = 0.0f;
        float reached = -1.0f;
        float fastest = 0.0f;
        for (int i = 0; i < static_cast<int>(2.0f / dt); ++i)
        {
            Step(dt);
            time += dt;
            EXPECT_EQ(Current(), State::Walking);
            fastest = std::max(fastest, HorizontalSpeed());
            if (reached < 0.0f && HorizontalSpeed() >= S.myWalkMaxVelocity - 0.5f)
                reached = time;
        }
        ASSERT_GT(reached, 0.0f);
        EXPECT_LE(reached, S.myWalkMaxVelocity / S.myWalkForce + 0.05f);
        EXPECT_LE(fastest, S.myWalkMaxVelocity + 0.5f);
        // Along +x, the camera-less right axis, facing where it runs.
        EXPECT_GT(Position().x, 1000.0f);
        EXPECT_NEAR(Position().z, 0.0f, 1.0f);
        EXPECT_NEAR(myPlayer->GetTransform().GetForward().x, 1.0f, 1e-3f);
        Key(SDL_SCANCODE_D, false);

        // Let go: Idle, braked by e^(dt x BreakFriction) each frame.
        Step(dt);
        EXPECT_EQ(Current(), State::Idle);
        const float factor = std::exp(dt * S.myBreakFriction);
        for (int i = 0; i < 6 && HorizontalSpeed() > 20.0f; ++i)
        {
            const float before = HorizontalSpeed();
            Step(dt);
            EXPECT_NEAR(HorizontalSpeed() / before, factor, factor * 0.01f);
        }
    }
}

TEST_P(PlayerRateTest, AJumpRisesByJumpForceToItsApexAtEveryRateAndLands)
{
    const float dt = GetParam();
    StartOnFloor(dt);
    const float ground = Position().y;
    Key(SDL_SCANCODE_SPACE, true);
    Step(dt);
    ASSERT_EQ(Current(), State::Jump);
    EXPECT_FLOAT_EQ(Velocity().y, S.myJumpForce);
    EXPECT_TRUE(myMovement->IsJumpCapArmed());
    // Armed at the capsule's height: the floor's, less the fall it has gathered since its last
    // physics step (1/30 s), which the floor stops at the next.
    EXPECT_LE(myMovement->GetJumpCapHeight(), ground + S.myMaxJumpHeight);
    EXPECT_NEAR(myMovement->GetJumpCapHeight(), ground + S.myMaxJumpHeight, Gravity * dt / 30.0f + 0.5f);

    float apex = ground;
    bool landed = false;
    for (int i = 0; i < static_cast<int>(3.0f / dt) && !landed; ++i)
    {
        Step(dt);
        apex = std::max(apex, Position().y);
        landed = Current() == State::Landing;
    }
    ASSERT_TRUE(landed);
    // The rise of the take-off speed, v² / 2g, whatever the frame rate.
    const float expected = S.myJumpForce * S.myJumpForce / (2.0f * Gravity);
    EXPECT_NEAR(apex - ground, expected, expected * 0.015f);
    Key(SDL_SCANCODE_SPACE, false);

    // Idle once the landing clip is over.
    float time = 0.0f;
    while (Current() == State::Landing && time < 2.0f)
    {
        Step(dt);
        time += dt;
    }
    EXPECT_EQ(Current(), State::Idle);
    EXPECT_NEAR(time, 0.3f, 2.0f * dt + 1e-4f);
    EXPECT_EQ(myController->GetAirKickCharges(), 3);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlayerRateTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f));

TEST_F(PlayerMovementTest, ReleasingJumpEarlyKeepsAShareOfTheRise)
{
    StartOnFloor();
    Key(SDL_SCANCODE_SPACE, true);
    Steps(4);
    ASSERT_EQ(Current(), State::Jump);
    const float rising = Velocity().y;
    ASSERT_GT(rising, 0.0f);
    Key(SDL_SCANCODE_SPACE, false);
    Step();
    EXPECT_EQ(Current(), State::Airborne);
    // The capsule added this frame's gravity before the cut.
    EXPECT_NEAR(Velocity().y, (rising - Gravity / 60.0f) * 0.15f, 0.5f);
}

TEST_F(PlayerMovementTest, AJumpOverTheCapIsBrakedUntilItFalls)
{
    SetSetting("JumpForce", 1500.0f);
    StartOnFloor();
    ASSERT_EQ(S.myJumpForce, 1500.0f);
    const float ground = Position().y;
    Key(SDL_SCANCODE_SPACE, true);
    float apex = ground;
    for (int i = 0; i < 120; ++i)
    {
        Step();
        apex = std::max(apex, Position().y);
        if (Velocity().y < 0.0f)
            break;
    }
    EXPECT_FALSE(myMovement->IsJumpCapArmed()) << "falling disarms the cap";
    // Up to the cap under gravity, then under gravity and the brake.
    const float j = S.myJumpForce;
    const float cap = S.myMaxJumpHeight;
    const float atCap = j * j - 2.0f * Gravity * cap;
    const float expected = cap + atCap / (2.0f * (Gravity - S.myMaxJumpBreakCoEfficient));
    EXPECT_NEAR(apex - ground, expected, expected * 0.05f);
    EXPECT_LT(apex - ground, j * j / (2.0f * Gravity) * 0.8f) << "well below the unbraked apex";
}

TEST_F(PlayerMovementTest, SlideHalvesTheCapsuleCapsItsSpeedAndStandsUpAtTheEnd)
{
    StartOnFloor();
    Key(SDL_SCANCODE_D, true);
    Steps(30);
    ASSERT_EQ(Current(), State::Walking);
    Key(SDL_SCANCODE_LSHIFT, true);
    Step();
    ASSERT_EQ(Current(), State::Sliding);
    EXPECT_FLOAT_EQ(myCapsule->GetHeight(), 40.0f);
    float fastest = 0.0f;
    float time = 0.0f;
    while (Current() == State::Sliding && time < 2.0f)
    {
        Step();
        time += 1.0f / 60.0f;
        fastest = std::max(fastest, Velocity().Length());
    }
    EXPECT_LE(fastest, S.mySlideMaxVelocity + 0.5f);
    EXPECT_GT(fastest, S.myWalkMaxVelocity);
    EXPECT_NEAR(time, S.mySlideDuration, 1.0f / 60.0f + 1e-4f);
    EXPECT_EQ(Current(), State::Walking) << "the stick still pushed";
    EXPECT_FLOAT_EQ(myCapsule->GetHeight(), 80.0f);
    EXPECT_FLOAT_EQ(myCapsule->GetController()->GetControllerDesc().stepOffset, S.myStepHeight);
    Key(SDL_SCANCODE_D, false);
    Key(SDL_SCANCODE_LSHIFT, false);
}

TEST_F(PlayerMovementTest, InATunnelTheSlideGoesOnUntilThereIsRoomToStand)
{
    Start();
    Floor();
    // A 110 cm tunnel along +x from x = 150 to x = 550.
    Block("Roof", {350.0f, 160.0f, 0.0f}, {200.0f, 50.0f, 300.0f});
    MakePlayer();
    Settle();
    Key(SDL_SCANCODE_D, true);
    Steps(20);
    Key(SDL_SCANCODE_LSHIFT, true);
    Step();
    ASSERT_EQ(Current(), State::Sliding);
    Key(SDL_SCANCODE_D, false);
    Key(SDL_SCANCODE_LSHIFT, false);

    TestSupport::LogCapture log;
    float time = 0.0f;
    bool wasBlocked = false;
    while (Current() == State::Sliding && time < 3.0f)
    {
        const float x = Position().x;
        Step();
        time += 1.0f / 60.0f;
        if (time > S.mySlideDuration && x > 150.0f - 25.0f && x < 550.0f)
            wasBlocked = true;
    }
    EXPECT_TRUE(wasBlocked) << "the slide reached the tunnel";
    EXPECT_NE(Current(), State::Sliding);
    EXPECT_GT(Position().x, 550.0f - 30.0f) << "stood up only near the far end";
    EXPECT_TRUE(log.Contains("Failed to stand up, continue sliding!"));
}

TEST_F(PlayerMovementTest, AGroundTurnBelowTheSnapScalesTheSpeedAndFearSlowsIt)
{
    StartOnFloor();
    const float dt = 1.0f / 60.0f;
    auto speedAfter = [&](const Vector2f& anInput, float aFear) {
        myPlayer->GetTransform().LookInDirection(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f));
        myCapsule->SetVelocity(Vector3f());
        myController->SetState(State::Walking);
        myMovement->SetFear(aFear);
        myMovement->AddSteering(anInput);
        myMovement->Update(dt);
        myController->SetState(State::Idle);
        return myCapsule->GetVelocity().Length();
    };
    const float step = dt * S.myWalkForce;
    // A quarter turn: after this frame's rotation the factor is above 0.4, so full speed.
    EXPECT_NEAR(speedAfter({1.0f, 0.0f}, 0.0f), step, 0.01f);
    // Straight back: the factor (cos + 1) / 2 stays small and scales the speed.
    const float rotated = S.myRotationSpeed * dt;
    const float factor = (-std::cos(rotated) + 1.0f) * 0.5f;
    ASSERT_LT(factor, 0.4f);
    EXPECT_NEAR(speedAfter({0.0f, -1.0f}, 0.0f), step * factor, 0.01f);
    // Full fear scales by the fear multiplier; none leaves it.
    EXPECT_NEAR(speedAfter({0.0f, 1.0f}, 1.0f), step * S.myFearMultiplier, 0.01f);
    EXPECT_NEAR(speedAfter({0.0f, 1.0f}, 0.0f), step, 0.01f);
}

TEST_F(PlayerMovementTest, FearWithEqualDistancesIsAllOrNothingInsteadOfNaN)
{
    StartOnFloor();
    GameObject* watcher = Create("Watcher");
    watcher->AddTag("PatrollingWatcher");
    Access::Settings(*myController).myMinFearDistance = 500.0f;
    Access::Settings(*myController).myMaxFearDistance = 500.0f;
    watcher->GetTransform().SetPosition(Position() + Vector3f(300.0f, 0.0f, 0.0f));
    EXPECT_EQ(myController->UpdateFear(), 1.0f);
    watcher->GetTransform().SetPosition(Position() + Vector3f(800.0f, 0.0f, 0.0f));
    EXPECT_EQ(myController->UpdateFear(), 0.0f);
    EXPECT_EQ(MovementAccess::Fear(*myMovement), 0.0f);

    // The ramp between the game's distances.
    Access::Settings(*myController).myMinFearDistance = S.myMinFearDistance;
    Access::Settings(*myController).myMaxFearDistance = S.myMaxFearDistance;
    const float middle = (S.myMinFearDistance + S.myMaxFearDistance) * 0.5f;
    watcher->GetTransform().SetPosition(Position() + Vector3f(middle, 0.0f, 0.0f));
    EXPECT_NEAR(myController->UpdateFear(), 0.5f, 1e-3f);
}

TEST_F(PlayerMovementTest, TheMoveIntoABubbleEndsOnItsTargetEvenWithoutDurationOrTime)
{
    StartOnFloor();
    myController->SetState(State::BubbleEnter);
    MovementAccess::BubbleEnterDuration(*myMovement) = 0.0f;
    myMovement->EnterBubble(Vector3f(0.0f, 100.0f, 0.0f), Vector3f(200.0f, 300.0f, 0.0f));
    myMovement->Update(0.0f);
    const Vector3f at = Position();
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
    EXPECT_EQ(at, Vector3f(200.0f, 300.0f, 0.0f));

    // With the game's duration: halfway at half the time, on target at the end and after.
    MovementAccess::BubbleEnterDuration(*myMovement) = S.myBubbleEnterDuration;
    myMovement->EnterBubble(Vector3f(0.0f, 100.0f, 0.0f), Vector3f(200.0f, 300.0f, 0.0f));
    myMovement->Update(S.myBubbleEnterDuration * 0.5f);
    EXPECT_NEAR(Position().x, 100.0f, 1e-3f);
    myMovement->Update(S.myBubbleEnterDuration);
    EXPECT_EQ(Position(), Vector3f(200.0f, 300.0f, 0.0f));
}
