/*
 * Checks Tween<T>, which each test fills through its public fields and then drives with
 * Update(delta), reading myCurrent and IsFinished after each step. The cases cover the exact end
 * value on the finishing frame and clamping of overshooting easings. They also cover repeats with
 * and without ping-pong and their delays, zero durations, an unknown easing id, and quaternions
 * taking the shorter arc. MakeLine builds the common case, a line from the origin along x.
 */
#include "scene/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using CommonUtilities::Vector3;

namespace
{
// Builds a line from the origin to (aLength,0,0), with myCurrent starting at myStart; easing 0 is
// the linear curve these tests expect.
Tween<Vector3<float>> MakeLine(float aLength, float aDuration, std::uint8_t anEasing = 0)
{
    Tween<Vector3<float>> tween;
    tween.myStart = {0.0f, 0.0f, 0.0f};
    tween.myCurrent = tween.myStart;
    tween.myEnd = {aLength, 0.0f, 0.0f};
    tween.myDuration = aDuration;
    tween.myEasing = anEasing;
    return tween;
}

void ExpectSameRotation(const Quaternion& anActual, const Quaternion& anExpected)
{
    // q and -q are one rotation.
    EXPECT_NEAR(std::abs(anActual.Dot(anExpected)), 1.0f, 1e-5f)
        << "(" << anActual.w << ", " << anActual.x << ", " << anActual.y << ", " << anActual.z << ")";
}
} // namespace

TEST(Tween, LinearLineIsHalfWayAfterHalfTheTimeAndFinishedOnItsEnd)
{
    Tween<Vector3<float>> tween = MakeLine(10.0f, 2.0f);
    // The two frames sum to 1 s of the 2 s duration, and the position must depend on that total
    // alone: 10 × 0.5 = 5.
    tween.Update(0.25f);
    tween.Update(0.75f);
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 5.0f);
    EXPECT_FALSE(tween.IsFinished());

    // Elapsed reaches the 2 s duration, and the end value is compared exactly, not within a
    // tolerance.
    tween.Update(1.0f);
    EXPECT_TRUE(tween.IsFinished());
    EXPECT_EQ(tween.myCurrent, Vector3<float>(10.0f, 0.0f, 0.0f));
}

TEST(Tween, FinishingFrameShowsTheEndBitForBit)
{
    // start + (end - start) * 1 is not always end in float; the finishing frame must not be off.
    for (std::uint8_t easing : {0, 3, 11, 23, 29})
    {
        Tween<Vector3<float>> tween;
        tween.myStart = {0.1f, 0.7f, -3.3f};
        tween.myEnd = {0.3f, 1.9f, 7.1f};
        tween.myDuration = 0.3f;
        tween.myEasing = easing;
        // The frame cap keeps the loop finite if the tween never finishes; 0.3 s at 1/60 s takes
        // about 18 frames.
        int frames = 0;
        while (!tween.IsFinished() && frames < 100)
        {
            tween.Update(1.0f / 60.0f);
            ++frames;
        }
        ASSERT_TRUE(tween.IsFinished()) << int(easing);
        EXPECT_EQ(tween.myCurrent, tween.myEnd) << "easing " << int(easing) << " after " << frames << " frames";
    }
}

TEST(Tween, OvershootingCurvesNeverLeaveTheSegment)
{
    for (std::uint8_t easing : {22, 23, 24, 25, 26, 27})
    {
        Tween<Vector3<float>> tween = MakeLine(10.0f, 1.0f, easing);
        float lowest = 0.0f;
        float highest = 0.0f;
        // 70 frames of 1/60 s run past the 1 s duration, so frames after finishing are sampled
        // too; the range starts at 0 because the line starts there.
        for (int frame = 0; frame < 70; ++frame)
        {
            tween.Update(1.0f / 60.0f);
            lowest = std::min(lowest, tween.myCurrent.x);
            highest = std::max(highest, tween.myCurrent.x);
        }
        EXPECT_GE(lowest, 0.0f) << int(easing);
        EXPECT_LE(highest, 10.0f) << int(easing);
        // Once finished, the value is exactly the end.
        EXPECT_EQ(tween.myCurrent.x, 10.0f) << int(easing);
    }
    // OutBack at t = 0.8 is 1.0465 by formula; the tween holds it at the end.
    Tween<Vector3<float>> tween = MakeLine(10.0f, 1.0f, 23);
    tween.Update(0.8f);
    EXPECT_EQ(tween.myCurrent.x, 10.0f);
}

TEST(Tween, LastPingPongRepeatSwapsAndContinuesWithoutTheRepeatDelay)
{
    Tween<Vector3<float>> tween = MakeLine(10.0f, 1.0f);
    tween.myRepeats = 1;
    tween.myPingPong = true;
    tween.myRepeatDelay = 0.5f;

    tween.Update(0.5f);
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 5.0f);
    tween.Update(0.75f); // elapsed 1.25: swap, no repeats left, carry on from the new start
    EXPECT_EQ(tween.myRepeats, 0);
    EXPECT_EQ(tween.myStart.x, 10.0f);
    EXPECT_EQ(tween.myEnd.x, 0.0f);
    EXPECT_FLOAT_EQ(tween.myDelay, 0.0f);
    // The 0.25 s carried past the swap is 0.25 of 1 s from 10 toward 0, giving 7.5; the 0.5 s
    // repeat delay is not waited because no repeat follows.
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 7.5f);
    EXPECT_FALSE(tween.IsFinished());

    // Elapsed 0.25 + 0.75 reaches the duration and ends exactly on the new end, 0.
    tween.Update(0.75f);
    EXPECT_TRUE(tween.IsFinished());
    EXPECT_EQ(tween.myCurrent.x, 0.0f);
}

TEST(Tween, RepeatWaitsItsDelayHoldingTheLastValue)
{
    Tween<Vector3<float>> tween = MakeLine(10.0f, 1.0f);
    tween.myRepeats = 2;
    tween.myRepeatDelay = 0.5f;

    tween.Update(0.8f);
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 8.0f);
    tween.Update(0.4f); // elapsed 1.2: a repeat starts, the frame keeps the old value
    EXPECT_EQ(tween.myRepeats, 1);
    EXPECT_FLOAT_EQ(tween.myDelay, 0.5f);
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 8.0f);
    tween.Update(0.3f); // still waiting
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 8.0f);
    // The 0.2 s past the duration stays as elapsed while the delay runs down, and the value holds
    // at 8.
    EXPECT_NEAR(tween.myElapsed, 0.2f, 1e-6f);
    tween.Update(0.3f); // wait over: moves on from elapsed 0.2
    EXPECT_FLOAT_EQ(tween.myDelay, 0.0f);
    // The expected 5 is elapsed 0.2 plus this whole 0.3 s frame, half of the 1 s duration.
    EXPECT_NEAR(tween.myCurrent.x, 5.0f, 1e-5f);
}

TEST(Tween, EndlessRepeatsNeverFinish)
{
    Tween<Vector3<float>> tween = MakeLine(10.0f, 0.5f);
    // -1 means repeat without end; 600 frames of 1/30 s cover 20 s, forty durations, and the count
    // must still be -1 afterwards.
    tween.myRepeats = -1;
    tween.myPingPong = true;
    for (int frame = 0; frame < 600; ++frame)
    {
        tween.Update(1.0f / 30.0f);
        ASSERT_FALSE(tween.IsFinished());
        ASSERT_GE(tween.myCurrent.x, 0.0f);
        ASSERT_LE(tween.myCurrent.x, 10.0f);
    }
    EXPECT_EQ(tween.myRepeats, -1);
}

TEST(Tween, ZeroDurationShowsItsEnd)
{
    Tween<Vector3<float>> once = MakeLine(10.0f, 0.0f);
    // A zero duration counts as finished before any update.
    EXPECT_TRUE(once.IsFinished());
    once.Update(0.016f);
    EXPECT_EQ(once.myCurrent.x, 10.0f);

    // With repeats left and a frame of zero length there is no time to divide: no NaN.
    Tween<Vector3<float>> repeating = MakeLine(10.0f, 0.0f);
    repeating.myRepeats = 3;
    repeating.Update(0.0f);
    EXPECT_FALSE(std::isnan(repeating.myCurrent.x));
    EXPECT_EQ(repeating.myCurrent.x, 10.0f);
}

TEST(Tween, UnknownEasingMovesLinearly)
{
    // Id 200 is not a known easing, so 0.5 s of 2 s moves linearly: 10 × 0.25 = 2.5.
    Tween<Vector3<float>> tween = MakeLine(10.0f, 2.0f, 200);
    tween.Update(0.5f);
    EXPECT_FLOAT_EQ(tween.myCurrent.x, 2.5f);
}

TEST(Tween, RotationTurnsAlongTheShorterArcAndEndsOnItsEnd)
{
    const Vector3<float> up(0.0f, 1.0f, 0.0f);
    const float quarter = std::numbers::pi_v<float> / 2.0f;

    Tween<Quaternion> tween;
    // myStart is left as default, and the 45° half-way expectation treats it as no turn.
    tween.myEnd = Quaternion::CreateFromAxisAngle(up, quarter);
    tween.myDuration = 1.0f;
    tween.Update(0.5f);
    ExpectSameRotation(tween.myCurrent, Quaternion::CreateFromAxisAngle(up, quarter / 2.0f));
    tween.Update(0.5f);
    EXPECT_TRUE(tween.IsFinished());
    // The finishing frame shows the end exactly, as it does for vectors.
    EXPECT_EQ(tween.myCurrent, tween.myEnd);

    // The same end written as -q: half-way is still a 45 degree turn, not the long way round.
    Tween<Quaternion> flipped;
    flipped.myEnd = -Quaternion::CreateFromAxisAngle(up, quarter);
    flipped.myDuration = 1.0f;
    flipped.Update(0.5f);
    ExpectSameRotation(flipped.myCurrent, Quaternion::CreateFromAxisAngle(up, quarter / 2.0f));
}
