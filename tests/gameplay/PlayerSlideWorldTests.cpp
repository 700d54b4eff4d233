// The player in its world sliding: the capsule, the step offset, the tunnel's roof, the slide jump
// and a slide pressed on a landing.

#include "PlayerWorldTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace PlayerWorldTesting;

// Each frame of the slide must have the halved 40 cm capsule and keep under the slide's top speed,
// with 0.01 of float slack. The first frame after it must be standing Walking at 80 cm, past the
// tunnel's end and no sooner than the slide's duration.
TEST_F(PlayerWorldTest, ASlideHalvesTheCapsuleAndStandsUpOnlyPastTheTunnel)
{
    const std::vector<Frame> frames = Run("slide");
    const std::size_t slide = First(frames, State::Sliding);
    ASSERT_LT(slide, frames.size());
    // i is declared outside the loop so that afterwards it indexes the first frame that is no
    // longer Sliding.
    std::size_t i = slide;
    for (; i < frames.size() && frames[i].myState == State::Sliding; ++i)
    {
        EXPECT_FLOAT_EQ(frames[i].myHeight, 40.0f) << i;
        EXPECT_LE(Horizontal(frames[i]), mySettings.mySlideMaxVelocity + 0.01f) << i;
    }
    // A slide that lasts to the end of the script leaves i at size(), and frames[i] would then be
    // out of range.
    ASSERT_LT(i, frames.size());
    // The slide lasts its duration, longer under the tunnel's roof (110 cm over the floor).
    EXPECT_GE(frames[i].myTime - frames[slide].myTime, mySettings.mySlideDuration - myDt);
    const float roofEnd = myCourse.myTunnelEnd; // cm
    // Standing up is accepted only within the last 30 cm before the tunnel's end or beyond it. An
    // earlier stand-up would mean the roof check failed.
    EXPECT_GT(frames[i].myPosition.x, roofEnd - 30.0f) << "stood up under the roof";
    EXPECT_EQ(frames[i].myState, State::Walking);
    EXPECT_FLOAT_EQ(frames[i].myHeight, 80.0f);
}

TEST_F(PlayerWorldTest, ASlideJumpRisesByItsForceAndIsAirborneAtItsDuration)
{
    const std::vector<Frame> frames = Run("slide_jump");
    const std::size_t jump = First(frames, State::SlideJump);
    ASSERT_LT(jump, frames.size());
    // The frame before the first SlideJump must be Sliding, so the jump came out of the slide.
    EXPECT_EQ(frames[jump - 1].myState, State::Sliding);
    // The vertical speed equals the force exactly in the jump's first frame, so the force sets the
    // speed rather than adding to it.
    EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.mySlideJumpForce);
    const std::size_t airborne = First(frames, State::Airborne, jump);
    ASSERT_LT(airborne, frames.size());
    // The state changes only on a frame, so one dt of slack is allowed. For example, at dt 1/60
    // Airborne may come up to about 0.0168 s after the duration.
    EXPECT_NEAR(frames[airborne].myTime - frames[jump].myTime, mySettings.mySlideJumpDuration, myDt + 1e-4f);
}

TEST_F(PlayerWorldTest, ASlideDropsTheStepOffsetAndItsEndRestoresTheStepHeight)
{
    const std::vector<Frame> frames = Run("slide");
    const std::size_t slide = First(frames, State::Sliding);
    ASSERT_LT(slide, frames.size());
    // The frame before the slide still has the full step height.
    EXPECT_FLOAT_EQ(frames[slide - 1].myStepOffset, mySettings.myStepHeight);
    std::size_t i = slide;
    for (; i < frames.size() && frames[i].myState == State::Sliding; ++i)
        EXPECT_FLOAT_EQ(frames[i].myStepOffset, 0.0f) << i;
    ASSERT_LT(i, frames.size());
    // Every frame from the end of the slide to the end of the script must have the step height
    // back.
    for (; i < frames.size(); ++i)
        EXPECT_FLOAT_EQ(frames[i].myStepOffset, mySettings.myStepHeight) << i;
}

TEST_F(PlayerWorldTest, ASlideJumpKeepsTheTrailThatTheSlideStartedAndAirborneStopsIt)
{
    const std::vector<Frame> frames = Run("slide_jump");
    const std::size_t slide = First(frames, State::Sliding);
    // A search that misses returns size(), and each later search starts there. The single ASSERT
    // on airborne therefore covers all three searches.
    const std::size_t jump = First(frames, State::SlideJump, slide);
    const std::size_t airborne = First(frames, State::Airborne, jump);
    ASSERT_LT(airborne, frames.size());
    // trail needs both the after images and the emitter, and trailOff needs both to be absent. A
    // frame with only one of them passes neither check.
    auto trail = [](const Frame& aFrame) { return aFrame.myAfterImages && Has(aFrame.myEmitters, "GlitterTrail"); };
    auto trailOff = [](const Frame& aFrame) {
        return !aFrame.myAfterImages && !Has(aFrame.myEmitters, "GlitterTrail");
    };
    EXPECT_TRUE(trailOff(frames[slide - 1]));
    for (std::size_t i = slide; i < airborne; ++i)
        EXPECT_TRUE(trail(frames[i])) << i << " " << PlayerWorld::FormatFrame(frames[i]);
    EXPECT_TRUE(trailOff(frames[airborne]));
}

TEST_F(PlayerWorldTest, ADiagonalStickInASlideJumpSteersOnlySideways)
{
    // The same slide jump with "W" alone and with "W" and "D".
    for (const bool diagonal : {false, true})
    {
        SCOPED_TRACE(diagonal ? "W and D" : "W");
        // The script holds a D input. For the "W" run every D input is erased, so the two runs
        // differ only by D.
        const std::vector<Frame> frames = Run("slide_jump_diagonal", [diagonal](PlayerWorld::Script& aScript) {
            if (!diagonal)
                std::erase_if(aScript.myInputs,
                              [](const PlayerWorld::ScriptInput& anInput) { return anInput.myCode == SDL_SCANCODE_D; });
        });
        const PlayerSettings& s = mySettings;
        const std::size_t jump = First(frames, State::SlideJump);
        ASSERT_LT(jump, frames.size());
        EXPECT_EQ(frames[jump - 1].myState, State::Sliding);
        int steered = 0;
        // The loop starts at jump + 1 because each check takes the velocity change from the frame
        // before.
        for (std::size_t i = jump + 1; i < frames.size() && frames[i].myState == State::SlideJump; ++i)
        {
            // Steering starts once the state time reaches the input delay; under the speed cap.
            const float stateTime = frames[i].myTime - frames[jump].myTime;
            // Frames before the input delay are skipped. So are frames within 1 cm/s of the
            // slide's top speed, where the cap would clip the change.
            if (stateTime < s.mySlideJumpInputDelay + 1e-4f || Horizontal(frames[i]) >= s.mySlideMaxVelocity - 1.0f)
                continue;
            ++steered;
            const float dx = frames[i].myVelocity.x - frames[i - 1].myVelocity.x;
            const float dz = frames[i].myVelocity.z - frames[i - 1].myVelocity.z;
            // The slide's own push is forward (+x); "W" adds to it only without a sideways part.
            const float forward = myDt * (s.mySlideForce + (diagonal ? 0.0f : s.myAirMovementForce));
            EXPECT_NEAR(dx, forward, 0.5f) << i;
            // Only the size of the sideways change is checked, not whether it is +z or −z.
            EXPECT_NEAR(std::abs(dz), diagonal ? myDt * s.myAirMovementForce : 0.0f, 0.5f) << i;
        }
        // At least five frames must have been checked, so the loop cannot pass without checking
        // anything.
        EXPECT_GE(steered, 5);
    }
}

TEST_F(PlayerWorldTest, UnderTheTunnelsRoofTheSlideLogsEachFrameThatItCannotStandUp)
{
    // Standard output is captured to show that the message goes to the log capture and not to
    // stdout.
    testing::internal::CaptureStdout();
    TestSupport::LogCapture log;
    const std::vector<Frame> frames = Run("slide");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("stand up"), std::string::npos)
        << "the log, not standard output";
    const int lines = static_cast<int>(log.Count("[Game] Failed to stand up, continue sliding!"));
    // One line for every frame of the slide past its duration, while the roof is overhead.
    const std::size_t slide = First(frames, State::Sliding);
    int blocked = 0;
    // This counts the sliding frames at or past the slide's duration. The 1e-4 absorbs float error
    // in the frame times.
    for (std::size_t i = slide; i < frames.size() && frames[i].myState == State::Sliding; ++i)
        if (frames[i].myTime - frames[slide].myTime >= mySettings.mySlideDuration - 1e-4f)
            ++blocked;
    EXPECT_GE(blocked, 5) << "the roof outlasts the slide";
    // The log count may differ from the counted frames by one.
    EXPECT_NEAR(lines, blocked, 1);
}

// A Slide pressed in the frame the player lands, the stick held, slides from that frame on.
TEST_F(PlayerWorldTest, ASlidePressedOnTheLandingFrameSlidesAtEveryRate)
{
    for (const float dt : Rates)
    {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        // A run without the slide finds the landing frame. The second run then presses the slide
        // exactly there.
        const std::vector<Frame> first = RunQuietly(RunningJump(dt));
        // The search for Landing starts at the first Jump, so any Landing before the jump is not
        // taken.
        const std::size_t landing = First(first, State::Landing, First(first, State::Jump));
        ASSERT_LT(landing, first.size());
        PlayerWorld::Script script = RunningJump(dt);
        // The press time is the landing frame's index times dt. For example, landing 90 at dt 1/60
        // gives 1.5 s.
        const float pressed = static_cast<float>(landing) * dt;
        script.myInputs.push_back(KeyAt(pressed, SDL_SCANCODE_LSHIFT, true));
        // The key is released three frames after it is pressed.
        script.myInputs.push_back(KeyAt(pressed + 3.0f * dt, SDL_SCANCODE_LSHIFT, false));
        const std::vector<Frame> frames = RunQuietly(script);
        // The frame before the landing must match the first run, so the added keys did not change
        // the flight and the landing index still holds.
        ASSERT_EQ(frames[landing - 1].myState, first[landing - 1].myState) << "the same flight";
        EXPECT_EQ(frames[landing].myState, State::Sliding) << frames[landing].myTransitionReason;
        EXPECT_FLOAT_EQ(frames[landing + 1].myHeight, 40.0f) << "the slide's capsule";
    }
}
