#include <climits>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "foundation/Random.h"

TEST(Random, FloatStaysWithinBothBounds)
{
    bool sawBelowHalf = false, sawAboveHalf = false;
    for (int i = 0; i < 20000; ++i)
    {
        const float value = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sawBelowHalf = sawBelowHalf || value < 0.5f;
        sawAboveHalf = sawAboveHalf || value > 0.5f;
    }
    EXPECT_TRUE(sawBelowHalf && sawAboveHalf);

    for (int i = 0; i < 2000; ++i)
    {
        const float value = RandomFloat(-300.0f, -200.0f);
        ASSERT_GE(value, -300.0f);
        ASSERT_LE(value, -200.0f);
    }
}

TEST(Random, FloatWithEqualBoundsNeverExceedsThem)
{
    // The upper bound is widened by one float so it can come out; it must not leak past it.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(RandomFloat(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(RandomFloat(1e30f, 1e30f), 1e30f);
}

TEST(Random, IntCoversEveryValueAndNothingElse)
{
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i)
    {
        const int value = RandomInt(0, 9);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 9);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(RandomInt(3, 3), 3);

    seen.clear();
    for (int i = 0; i < 2000; ++i)
    {
        const int value = RandomInt(-2, 1);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 1);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(Random, IntOverTheWidestRanges)
{
    // The full range takes draws directly: both signs show up.
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i)
    {
        const int value = RandomInt(INT_MIN, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);

    // One short of the full range goes through the rejection path.
    for (int i = 0; i < 200; ++i)
        ASSERT_GE(RandomInt(INT_MIN + 1, INT_MAX), INT_MIN + 1);
    for (int i = 0; i < 200; ++i)
        ASSERT_GE(RandomInt(INT_MAX - 1, INT_MAX), INT_MAX - 1);
}

TEST(Random, IntIsRoughlyUniform)
{
    // Range 3 does not divide 2^32: without the rejection step the low values would be favoured,
    // though too slightly to see here; this guards against gross bias such as an off-by-one end.
    int counts[3] = {};
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[RandomInt(0, 2)];
    for (int count : counts)
        EXPECT_NEAR(count, kDraws / 3, kDraws / 30);
}
