#include <climits>
#include <cmath>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <vector>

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

namespace
{
std::vector<float> Draws(int aCount)
{
    std::vector<float> draws;
    for (int i = 0; i < aCount; ++i)
        draws.push_back(RandomFloat(0.0f, 1.0f));
    return draws;
}

// aWork on a thread of its own that first drew aEarlier values (as a pool worker has done
// something before).
std::vector<float> OnAnotherThread(int aEarlier, const std::function<std::vector<float>()>& aWork)
{
    std::vector<float> result;
    std::thread([&] {
        Draws(aEarlier);
        result = aWork();
    }).join();
    return result;
}

// Back to the real randomness for the rest of the program.
struct Unseed
{
    ~Unseed() { CommonUtilities::UnseedRandom(); }
};
} // namespace

// A repeatable run: a seed gives the same draws again, on the thread that seeds and on any other
// thread from its next draw on, whatever each had drawn before.
TEST(Random, ASeedRepeatsTheDrawsOnEveryThread)
{
    const Unseed unseed;
    CommonUtilities::SeedRandom(7);
    EXPECT_TRUE(CommonUtilities::IsRandomSeeded());
    const std::vector<float> first = Draws(8);
    Draws(3);
    CommonUtilities::SeedRandom(7);
    EXPECT_EQ(Draws(8), first);

    // A thread that drew before the seed starts over from it at its next draw.
    std::promise<void> drawn, seeded;
    std::vector<float> worker;
    std::thread thread([&] {
        Draws(5);
        drawn.set_value();
        seeded.get_future().wait();
        worker = Draws(8);
    });
    drawn.get_future().wait();
    CommonUtilities::SeedRandom(7);
    seeded.set_value();
    thread.join();
    EXPECT_EQ(worker, first);

    CommonUtilities::SeedRandom(8);
    EXPECT_NE(Draws(8), first);
}

// Work that may run on any thread (a scene built on the pool) draws from a stream of its name while
// a seed holds: the same on any thread after any earlier draws, another for another name, and
// the thread's own draws go on afterwards as if the stream had not been there.
TEST(Random, AStreamDrawsTheSameOnAnyThreadAndLeavesTheThreadsOwnDrawsAlone)
{
    const Unseed unseed;
    CommonUtilities::SeedRandom(7);
    const std::vector<float> own = Draws(6);

    CommonUtilities::SeedRandom(7);
    Draws(3);
    std::vector<float> level;
    {
        const CommonUtilities::RandomStream stream("UE_Level1_Level");
        level = Draws(8);
    }
    const std::vector<float> ownAfter = Draws(3);
    EXPECT_EQ(ownAfter, std::vector<float>(own.begin() + 3, own.end()));

    EXPECT_EQ(OnAnotherThread(11,
                              [] {
                                  const CommonUtilities::RandomStream stream("UE_Level1_Level");
                                  return Draws(8);
                              }),
              level);
    EXPECT_NE(OnAnotherThread(0,
                              [] {
                                  const CommonUtilities::RandomStream stream("UE_Level2_Level");
                                  return Draws(8);
                              }),
              level);
    // Nested: the inner stream's draws, then the outer's go on where they were.
    {
        const CommonUtilities::RandomStream outer("UE_Level1_Level");
        Draws(2);
        {
            const CommonUtilities::RandomStream inner("UE_Level2_Level");
            Draws(4);
        }
        EXPECT_EQ(Draws(6), std::vector<float>(level.begin() + 2, level.end()));
    }

    // Without a seed a stream changes nothing: two streams of one name draw differently.
    CommonUtilities::UnseedRandom();
    EXPECT_FALSE(CommonUtilities::IsRandomSeeded());
    std::vector<float> unseededA, unseededB;
    {
        const CommonUtilities::RandomStream stream("UE_Level1_Level");
        unseededA = Draws(8);
    }
    {
        const CommonUtilities::RandomStream stream("UE_Level1_Level");
        unseededB = Draws(8);
    }
    EXPECT_NE(unseededA, unseededB);
}
