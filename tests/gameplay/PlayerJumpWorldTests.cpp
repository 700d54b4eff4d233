// The player in its world jumping: the apex, an early release, the cap, a press on the landing
// frame, and every take-off alike at every rate.

#include "PlayerWorldTestSupport.h"

#include <gtest/gtest.h>

using namespace PlayerWorldTesting;

namespace
{
// A move's figure in one run: how high it rises (cm) above where it started.
struct MoveRow
{
    const char* myMove;
    const char* myScript;
    State myLaunch; // the state the move enters as it takes off
    // Edits the project's script; null keeps it.
    void (*myEdit)(PlayerWorld::Script&);
    // True: from the frame before the launch (the move takes off from rest: the ground, a ledge,
    // a bubble); false: the flight's highest point, the whole flight's frames being the same at
    // every rate (its inputs on frames of all three).
    bool myFromRest;
    // The take-off speed of a flight nothing brakes, whose rise is then v² / 2g; null for the others.
    float PlayerSettings::*mySpeed;
};

float RiseOf(const std::vector<Frame>& someFrames, State aLaunch, bool aFromRest)
{
    std::size_t launch = someFrames.size();
    for (std::size_t i = 1; i < someFrames.size() && launch == someFrames.size(); ++i)
        if (someFrames[i].myState == aLaunch && someFrames[i - 1].myState != aLaunch)
            launch = i;
    if (launch == someFrames.size())
        return -1.0f;
    float apex = someFrames[launch - 1].myPosition.y;
    for (std::size_t i = launch; i < someFrames.size(); ++i)
        apex = std::max(apex, someFrames[i].myPosition.y);
    return aFromRest ? apex - someFrames[launch - 1].myPosition.y : apex;
}
} // namespace

TEST_F(PlayerWorldTest, AJumpPeaksAtItsSpeedsApexAtEachRateThenLandsAndIdles)
{
    for (const char* script : {"jump30", "jump", "jump144"})
    {
        SCOPED_TRACE(script);
        const std::vector<Frame> frames = Run(script);
        const std::size_t jump = First(frames, State::Jump);
        ASSERT_LT(jump, frames.size());
        EXPECT_FLOAT_EQ(frames[jump].myVelocity.y, mySettings.myJumpForce);
        const float takeOff = frames[jump - 1].myPosition.y;
        float apex = takeOff;
        for (std::size_t i = jump; i < frames.size(); ++i)
            apex = std::max(apex, frames[i].myPosition.y);
        const float j = mySettings.myJumpForce;
        const float expected = j * j / (2.0f * Gravity);
        EXPECT_NEAR(apex - takeOff, expected, 0.015f * expected);
        const std::size_t landing = First(frames, State::Landing, jump);
        ASSERT_LT(landing, frames.size());
        EXPECT_LT(First(frames, State::Idle, landing), frames.size());
    }
}

TEST_F(PlayerWorldTest, ReleasingJumpEarlyKeepsFifteenPercentOfTheRise)
{
    const std::vector<Frame> frames = Run("early_release");
    const std::size_t jump = First(frames, State::Jump);
    const std::size_t airborne = First(frames, State::Airborne, jump);
    ASSERT_LT(airborne, frames.size());
    // The cut is of the frame's rise after its gravity.
    const float before = frames[airborne - 1].myVelocity.y - Gravity * myDt;
    EXPECT_GT(before, 0.0f);
    EXPECT_NEAR(frames[airborne].myVelocity.y, 0.15f * before, 0.01f * before);
}

TEST_F(PlayerWorldTest, AJumpOverTheCapIsBrakedAboveTheMaximumHeight)
{
    const std::vector<Frame> frames = Run("high_jump");
    const std::size_t jump = First(frames, State::Jump);
    ASSERT_LT(jump, frames.size());
    const float j = mySettings.myJumpForce;
    ASSERT_FLOAT_EQ(j, 1500.0f) << "the script's setting";
    const float takeOff = frames[jump - 1].myPosition.y;
    float apex = takeOff;
    for (std::size_t i = jump; i < frames.size(); ++i)
        apex = std::max(apex, frames[i].myPosition.y);
    // Gravity alone up to the cap, then gravity and the brake. The capsule moves in whole physics
    // steps (1/30 s), so the brake may start up to a step late: up to that step's rise more.
    const float cap = mySettings.myMaxJumpHeight;
    const float atCap = j * j - 2.0f * Gravity * cap;
    const float expected = cap + atCap / (2.0f * (Gravity - mySettings.myMaxJumpBreakCoEfficient));
    EXPECT_GE(apex - takeOff, 0.95f * expected);
    EXPECT_LE(apex - takeOff, 1.05f * expected + std::sqrt(atCap) / 30.0f);
    EXPECT_LT(apex - takeOff, j * j / (2.0f * Gravity) - 100.0f) << "well under an unbraked jump";
}

// A Jump pressed in the frame the player lands jumps then (or, a frame later, from Landing); it is
// never kept to jump again at a later landing that had no press.
TEST_F(PlayerWorldTest, AJumpPressedOnTheLandingFrameJumpsAtOnceAndNeverAgainWithoutAPress)
{
    for (const float dt : Rates)
    {
        PlayerWorld::Script first;
        first.myDt = dt;
        first.mySeconds = 2.6f;
        first.myInputs = {KeyAt(1.0f, SDL_SCANCODE_SPACE, true), KeyAt(1.7f, SDL_SCANCODE_SPACE, false)};
        std::size_t landing = 0;
        {
            World world;
            std::string error;
            ASSERT_TRUE(world.Start(first, error)) << error;
            while (!world.IsDone())
                world.Step(false);
            const std::vector<Frame>& frames = world.GetFrames();
            landing = First(frames, State::Landing, First(frames, State::Jump));
            ASSERT_LT(landing, frames.size()) << "dt " << dt;
        }
        for (const std::size_t offset : {0u, 1u})
        {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", pressed " << offset << " frames after landing");
            PlayerWorld::Script script = first;
            const float pressed = static_cast<float>(landing + offset) * dt;
            // A later jump from the ground, well after the second landing, then nothing.
            const float later = static_cast<float>(landing) * dt + 1.6f;
            script.myInputs.push_back(KeyAt(pressed, SDL_SCANCODE_SPACE, true));
            script.myInputs.push_back(KeyAt(pressed + 3.0f * dt, SDL_SCANCODE_SPACE, false));
            script.myInputs.push_back(KeyAt(later, SDL_SCANCODE_SPACE, true));
            script.myInputs.push_back(KeyAt(later + 0.1f, SDL_SCANCODE_SPACE, false));
            script.mySeconds = later + 2.0f;
            World world;
            std::string error;
            ASSERT_TRUE(world.Start(script, error)) << error;
            while (!world.IsDone())
                world.Step(false);
            const std::vector<Frame>& frames = world.GetFrames();
            ASSERT_EQ(frames[landing].myState == State::Landing || frames[landing].myState == State::Jump, true)
                << "the same flight as without the press";
            const std::vector<std::size_t> jumps = Entries(frames, State::Jump);
            ASSERT_EQ(jumps.size(), 3u) << "the first, the landing frame's and the later press's; no more";
            EXPECT_GE(jumps[1], landing);
            EXPECT_LE(jumps[1], landing + 1);
            const auto laterFrame = static_cast<std::size_t>(std::lround(later / dt));
            EXPECT_GE(jumps[2] + 1, laterFrame);
            EXPECT_LE(jumps[2], laterFrame + 1);
            // The last flight ends in a plain landing.
            EXPECT_LT(First(frames, State::Landing, jumps[2]), frames.size());
        }
    }
}

// Every kind of take-off rises alike at 30, 60 and 144 frames a second: within 3 % of the 60 fps
// rise, and the free flights near their speed's v² / 2g.
TEST_F(PlayerWorldTest, EveryTakeOffRisesAlikeAtEveryRate)
{
    const MoveRow rows[] = {
        {"jump", "jump", State::Jump, nullptr, true, &PlayerSettings::myJumpForce},
        {"high jump (braked above the cap)", "high_jump", State::Jump, nullptr, true, nullptr},
        {"slide jump", "slide_jump", State::SlideJump, nullptr, true, &PlayerSettings::mySlideJumpForce},
        {"air kick", "air_kick", State::AirKick,
         [](PlayerWorld::Script& aScript) {
             // A jump and a kick on its way down, every press on a frame of all three rates.
             aScript.mySeconds = 3.0f;
             aScript.myInputs = {KeyAt(5.0f / 6.0f, SDL_SCANCODE_D, true), KeyAt(1.0f, SDL_SCANCODE_SPACE, true),
                                 KeyAt(1.5f, SDL_SCANCODE_SPACE, false), KeyAt(10.0f / 6.0f, SDL_SCANCODE_SPACE, true),
                                 KeyAt(11.0f / 6.0f, SDL_SCANCODE_SPACE, false)};
         },
         false, nullptr},
        {"bubble jump", "dash", State::BubbleJump, nullptr, true, &PlayerSettings::myBubbleDashVerticalForce},
        {"plunge jump (braked above the cap)", "plunge", State::PlungeJump, nullptr, true, nullptr},
        {"ledge climb (braked above the cap)", "ledge", State::LedgeClimb, nullptr, true, nullptr},
    };
    for (const MoveRow& row : rows)
    {
        SCOPED_TRACE(row.myMove);
        float rise[3] = {};
        for (int rate = 0; rate < 3; ++rate)
        {
            const float dt = Rates[rate];
            std::unique_ptr<World> world = Start(row.myScript, [&row, dt](PlayerWorld::Script& aScript) {
                if (row.myEdit)
                    row.myEdit(aScript);
                aScript.myDt = dt;
            });
            while (!world->IsDone())
                world->Step(false);
            rise[rate] = RiseOf(world->GetFrames(), row.myLaunch, row.myFromRest);
            ASSERT_GT(rise[rate], 0.0f) << "dt " << dt << ": no take-off";
        }
        // Rates[] is 1/30, 1/60, 1/144.
        EXPECT_NEAR(rise[0], rise[1], 0.03f * rise[1]) << "at 30 against 60 frames a second";
        EXPECT_NEAR(rise[2], rise[1], 0.03f * rise[1]) << "at 144 against 60 frames a second";
        if (row.mySpeed)
        {
            const float speed = mySettings.*row.mySpeed;
            const float free = speed * speed / (2.0f * Gravity);
            for (const float each : rise)
                EXPECT_NEAR(each, free, 0.015f * free) << "the take-off speed's own rise";
        }
    }
}

// The jump cap is armed where it is judged, at the capsule's height: a capped jump pressed again on
// its landing frame, while the drawn player still trails the capsule down above the floor, or
// buffered in the fall ("Another Jump!") rises as high as one from standing, at every rate.
TEST_F(PlayerWorldTest, ACappedJumpRisesAlikeFromStandingOnItsLandingFrameAndBuffered)
{
    enum class Press
    {
        Standing,     // the first jump, from rest
        LandingFrame, // again on the first jump's landing frame
        Buffered,     // again in the fall within the ground probe's reach, kept for the landing
    };
    struct Row
    {
        const char* myCase;
        Press myPress;
    };
    const Row rows[] = {{"from standing", Press::Standing},
                        {"pressed on its landing frame", Press::LandingFrame},
                        {"buffered in the fall", Press::Buffered}};
    for (const float dt : Rates)
    {
        // A jump from rest at 1 s that passes the cap (JumpForce 1500), let go of as it falls.
        PlayerWorld::Script script;
        script.myDt = dt;
        script.mySeconds = 4.0f;
        script.mySettings = {{"JumpForce", 1500.0f}};
        script.myInputs = {KeyAt(1.0f, SDL_SCANCODE_SPACE, true), KeyAt(1.8f, SDL_SCANCODE_SPACE, false)};
        const std::vector<Frame> first = RunQuietly(script);
        const std::size_t jump = First(first, State::Jump);
        const std::size_t landing = First(first, State::Landing, jump);
        ASSERT_LT(landing, first.size()) << "dt " << dt;
        const float floor = first[jump - 1].myPosition.y;
        // The first frame of the fall within 80 cm of the floor (the ground probe reaches 100).
        std::size_t low = jump;
        while (low < landing && !(first[low].myVelocity.y < 0.0f && first[low].myPosition.y < floor + 80.0f))
            ++low;
        ASSERT_LT(low, landing) << "dt " << dt;
        ASSERT_EQ(first[low].myState, State::Airborne) << "dt " << dt;
        ASSERT_GT(static_cast<float>(low) * dt, 1.8f) << "pressed after the first release";

        float rise[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            const Row& row = rows[i];
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << row.myCase);
            PlayerWorld::Script again = script;
            std::size_t launch = jump;
            if (row.myPress != Press::Standing)
            {
                const std::size_t pressed = row.myPress == Press::LandingFrame ? landing : low;
                again.myInputs.push_back(KeyAt(static_cast<float>(pressed) * dt, SDL_SCANCODE_SPACE, true));
                // Held past the apex: an early release would cut the rise.
                again.myInputs.push_back(KeyAt(static_cast<float>(landing) * dt + 0.8f, SDL_SCANCODE_SPACE, false));
                launch = landing;
            }
            const std::vector<Frame> frames = RunQuietly(again);
            ASSERT_EQ(frames[launch].myState, State::Jump) << frames[launch].myTransitionReason;
            ASSERT_NE(frames[launch - 1].myState, State::Jump);
            float apex = floor;
            for (std::size_t f = launch; f < frames.size() && frames[f].myState != State::Landing; ++f)
                apex = std::max(apex, frames[f].myPosition.y);
            rise[i] = apex - floor;
        }
        EXPECT_NEAR(rise[1], rise[0], 0.01f * rise[0]) << "dt " << dt << ": on the landing frame against from standing";
        EXPECT_NEAR(rise[2], rise[0], 0.01f * rise[0]) << "dt " << dt << ": buffered against from standing";
    }
}
