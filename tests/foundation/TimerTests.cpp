/*
 * Drives Timer with UpdateAt at tick counts offset from GetStartTicks, so each frame length is
 * exact without sleeping; only the last test reads the real clock through Update. The tests pin
 * down that SetMaxDeltaTime caps the delta alone, that the unscaled delta and total time follow
 * the ticks, and that the getters report the last update.
 */
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/Timer.h"

namespace
{
// One tick per nanosecond, the rate these tests take UpdateAt and GetStartTicks to use.
constexpr std::int64_t kTicksPerSecond = 1'000'000'000;

std::int64_t Seconds(double aSeconds)
{
    // Truncates toward zero: Seconds(0.2) gives 200,000,000 ticks.
    return static_cast<std::int64_t>(aSeconds * static_cast<double>(kTicksPerSecond));
}
} // namespace

TEST(Timer, EverythingReadsZeroBeforeTheFirstUpdate)
{
    Timer timer;
    timer.SetMaxDeltaTime(0.05f);
    EXPECT_EQ(timer.GetDeltaTime(), 0.0f);
    EXPECT_EQ(timer.GetUnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(timer.GetTotalTime(), 0.0f);
}

TEST(Timer, LongFrameIsCappedButTheUnscaledDeltaIsNot)
{
    Timer timer;
    timer.SetMaxDeltaTime(0.05f);
    const std::int64_t start = timer.GetStartTicks();

    timer.UpdateAt(start + Seconds(0.2));
    EXPECT_FLOAT_EQ(timer.GetDeltaTime(), 0.05f);
    // The 0.2 s frame is four times the 0.05 cap, so only the capped delta is cut.
    EXPECT_FLOAT_EQ(timer.GetUnscaledDeltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(timer.GetTotalTime(), 0.2f);

    // A short frame after it is measured from the previous update, not from the start.
    timer.UpdateAt(start + Seconds(0.21));
    // A tolerance is needed, since 0.21 - 0.2 is not exact in float.
    EXPECT_NEAR(timer.GetDeltaTime(), 0.01f, 1e-6f);
    EXPECT_NEAR(timer.GetUnscaledDeltaTime(), 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(timer.GetTotalTime(), 0.21f);
}

TEST(Timer, WithoutACapTheDeltaIsTheUnscaledDelta)
{
    Timer timer;
    const std::int64_t start = timer.GetStartTicks();
    // The first update measures the whole start-up.
    timer.UpdateAt(start + Seconds(3.0));
    EXPECT_FLOAT_EQ(timer.GetDeltaTime(), 3.0f);
    EXPECT_FLOAT_EQ(timer.GetUnscaledDeltaTime(), 3.0f);
}

TEST(Timer, CapSetBetweenUpdatesAppliesFromTheNextOne)
{
    Timer timer;
    const std::int64_t start = timer.GetStartTicks();
    timer.UpdateAt(start + Seconds(1.0));
    timer.SetMaxDeltaTime(0.1f);
    EXPECT_FLOAT_EQ(timer.GetDeltaTime(), 1.0f); // the getters do not recompute
    timer.UpdateAt(start + Seconds(2.0));
    EXPECT_FLOAT_EQ(timer.GetDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(timer.GetUnscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(timer.GetTotalTime(), 2.0f);
}

TEST(Timer, UpdateReadsTheSteadyClock)
{
    Timer timer;
    timer.SetMaxDeltaTime(0.001f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer.Update();
    // The sleep only bounds the frame from below, because the scheduler may oversleep; so the
    // unscaled delta is at least 0.005 and above the 0.001 cap.
    EXPECT_GE(timer.GetUnscaledDeltaTime(), 0.005f);
    EXPECT_FLOAT_EQ(timer.GetDeltaTime(), 0.001f);
    EXPECT_FLOAT_EQ(timer.GetTotalTime(), timer.GetUnscaledDeltaTime());
    const float firstTotal = timer.GetTotalTime();
    timer.Update();
    EXPECT_GE(timer.GetTotalTime(), firstTotal);
    EXPECT_NEAR(timer.GetTotalTime(), firstTotal + timer.GetUnscaledDeltaTime(), 1e-4f);
}
