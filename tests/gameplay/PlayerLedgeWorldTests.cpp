// The player in its world at a ledge: grabbed, hung from, let go, climbed, and passed by.

#include "PlayerWorldTestSupport.h"

#include "gameplay/player/PlayerMovementComponent.h"
#include "scene/GameObject.h"

#include <gtest/gtest.h>

using namespace PlayerWorldTesting;

TEST_F(PlayerWorldTest, ALedgeIsGrabbedHungFromAndClimbed)
{
    const std::vector<Frame> frames = Run("ledge");
    const std::size_t hang = First(frames, State::LedgeGrab);
    ASSERT_LT(hang, frames.size());
    EXPECT_EQ(frames[First(frames, State::LedgeGrabBegin)].myState, State::LedgeGrabBegin);
    const std::size_t climb = First(frames, State::LedgeClimb, hang);
    ASSERT_LT(climb, frames.size());
    const Frame& hanging = frames[climb - 1];
    EXPECT_NEAR(hanging.myPosition.y, myCourse.myLedgeTop + mySettings.myLedgeGrabPointHeightOffset, 2.0f);
    EXPECT_NEAR(hanging.myPosition.x, myCourse.myLedgeFace - (25.0f + 2.0f), 2.0f);
    EXPECT_NEAR(frames[climb].myVelocity.y, mySettings.myLedgeJumpForce, 1.0f);
    EXPECT_NEAR(frames.back().myPosition.y, myCourse.myLedgeTop, 2.0f) << "standing on top";
    EXPECT_GT(frames.back().myPosition.x, myCourse.myLedgeFace);
}

TEST_F(PlayerWorldTest, PullingBackOnALedgeLetsGo)
{
    const std::vector<Frame> frames = Run("ledge_letgo");
    const std::size_t hang = First(frames, State::LedgeGrab);
    ASSERT_LT(hang, frames.size());
    // "S" goes down at 2.5 s: pulled back that frame, the player lets go.
    const std::size_t pull = static_cast<std::size_t>(std::lround(2.5f / myDt));
    ASSERT_LT(pull + 2, frames.size());
    EXPECT_EQ(frames[pull - 1].myState, State::LedgeGrab);
    EXPECT_EQ(frames[pull].myState, State::Airborne);
    const std::size_t landing = First(frames, State::Landing, pull);
    ASSERT_LT(landing, frames.size()) << "it drops to the floor";
    EXPECT_GE(First(frames, State::LedgeGrabBegin, pull), landing) << "without catching the ledge again";
    EXPECT_NEAR(frames.back().myPosition.y, 0.0f, 2.0f);
    EXPECT_LT(frames.back().myPosition.x, myCourse.myLedgeFace);
}

TEST_F(PlayerWorldTest, ALedgeWithinTheClearAirBelowThePlayerIsNeverGrabbed)
{
    // Jumping straight up against the low ledge's face and falling back: with the game's
    // MinAirHeight the feet are never clear of the floor where the edge would be in reach; without
    // it the same fall hangs from the edge.
    float shippedTop = 0.0f;
    for (const float minAirHeight : {-1.0f, 0.0f})
    {
        const bool shipped = minAirHeight < 0.0f;
        SCOPED_TRACE(shipped ? "MinAirHeight as shipped" : "MinAirHeight 0");
        const std::vector<Frame> frames = Run("low_ledge", [minAirHeight](PlayerWorld::Script& aScript) {
            if (minAirHeight >= 0.0f)
                aScript.mySettings.emplace_back("MinAirHeight", minAirHeight);
        });
        const PlayerSettings& s = mySettings;
        if (shipped)
        {
            ASSERT_FLOAT_EQ(myCourse.myLowLedgeTop, s.myLedgeMinHeight + s.myLedgeMinAirHeight + 30.0f);
            shippedTop = myCourse.myLowLedgeTop;
        }
        else
        {
            ASSERT_FLOAT_EQ(s.myLedgeMinAirHeight, 0.0f);
            ASSERT_FLOAT_EQ(myCourse.myLowLedgeTop, shippedTop) << "the course is sized from the game's settings";
        }
        const std::size_t jump = First(frames, State::Jump);
        ASSERT_LT(jump, frames.size());
        EXPECT_NEAR(myCourse.myLedgeFace - frames[jump].myPosition.x, 25.0f, 1.0f) << "against the face";
        const std::size_t grab = First(frames, State::LedgeGrabBegin, jump);
        if (shipped)
        {
            EXPECT_EQ(grab, frames.size());
            EXPECT_LT(First(frames, State::Landing, jump), frames.size()) << "back on the floor";
            continue;
        }
        ASSERT_LT(grab, frames.size());
        EXPECT_LE(myCourse.myLowLedgeTop - frames[grab - 1].myPosition.y, 200.0f);
        EXPECT_GE(myCourse.myLowLedgeTop - frames[grab].myPosition.y, s.myLedgeMinHeight - 15.0f);
    }
}

TEST_F(PlayerWorldTest, ALedgeClimbArmsTheJumpCapAtItsMaximumHeight)
{
    // The climb lands on the top while still rising, so the cap is read where it is armed.
    std::unique_ptr<World> world = Start("ledge");
    ASSERT_TRUE(StepUntil(*world, 4.0f, [&] { return Now(*world) == State::LedgeClimb; }));
    const auto* movement = world->GetPlayer()->GetComponent<PlayerMovementComponent>();
    const Frame& climb = world->GetFrames().back();
    EXPECT_TRUE(movement->IsJumpCapArmed());
    EXPECT_NEAR(movement->GetJumpCapHeight(), climb.myPosition.y + mySettings.myLedgeMaxJumpHeight, 1.0f);
    EXPECT_NEAR(climb.myVelocity.y, mySettings.myLedgeJumpForce, 1.0f);
}

// The ledge climb rises past the ledge's rim and lands on top, at every rate: no landing below it.
// At 75 and 120 frames a second the rim's corner meets the capsule's round bottom on the way up.
TEST_F(PlayerWorldTest, TheLedgeClimbLandsOnTopOfTheLedgeAtEveryRate)
{
    for (const float dt : {Rates[0], Rates[1], Rates[2], 1.0f / 75.0f, 1.0f / 120.0f})
    {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        std::unique_ptr<World> world = Start("ledge", [dt](PlayerWorld::Script& aScript) { aScript.myDt = dt; });
        while (!world->IsDone())
            world->Step(false);
        const std::vector<Frame>& frames = world->GetFrames();
        const std::size_t climb = First(frames, State::LedgeClimb);
        ASSERT_LT(climb, frames.size());
        const std::size_t landing = First(frames, State::Landing, climb);
        ASSERT_LT(landing, frames.size());
        EXPECT_NEAR(frames[landing].myPosition.y, myCourse.myLedgeTop, 1.0f) << frames[landing].myTransitionReason;
        EXPECT_GT(frames[landing].myPosition.x, myCourse.myLedgeFace) << "over the ledge";
        for (std::size_t i = climb; i < landing; ++i)
            EXPECT_NE(frames[i].myState, State::Walking) << i;
    }
}
