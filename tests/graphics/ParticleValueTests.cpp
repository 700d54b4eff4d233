/*
 * Tests ParticleValue, which is either a constant or a random float or integer range. Sample
 * returns a draw and also caches it for GetCached. Draws come from a generator kept per thread, so
 * each test that checks exact or complete draws first seeds the calling thread with
 * SeedThisThread, and its expected numbers hold only for that seed. Unknown types are logged as
 * GraphicsEngine errors and leave the cached value alone. A CommonUtilities::RandomStream makes
 * draws repeat across threads.
 */
#include "graphics/particles/ParticleValue.h"

#include "foundation/LogCategories.h"
#include "foundation/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace
{
// mt19937's default seed: known draws.
constexpr std::uint32_t KnownSeed = 5489;

// Takes the value by copy, so the caller's ParticleValue keeps its own cache; the set drops
// repeats, leaving the distinct results of aCount draws.
std::set<float> DrawMany(ParticleValue aValue, int aCount)
{
    std::set<float> seen;
    for (int i = 0; i < aCount; ++i)
        seen.insert(aValue.Sample());
    return seen;
}
} // namespace

TEST(ParticleValueTest, ConstructorsSetTypeAndBounds)
{
    const ParticleValue constant(2.5f);
    EXPECT_EQ(constant.myType, ParticleValue::Constant);
    // A constant keeps its value in myMin, the same field a float range uses for its lower bound.
    EXPECT_EQ(constant.myMin.myFloat, 2.5f);

    const ParticleValue floats(1.5f, 3.0f);
    EXPECT_EQ(floats.myType, ParticleValue::RandomFloat);
    EXPECT_EQ(floats.myMin.myFloat, 1.5f);
    EXPECT_EQ(floats.myMax.myFloat, 3.0f);

    const ParticleValue ints(-2, 7);
    EXPECT_EQ(ints.myType, ParticleValue::RandomInt);
    EXPECT_EQ(ints.myMin.myInt, -2);
    EXPECT_EQ(ints.myMax.myInt, 7);
}

TEST(ParticleValueTest, FloatRangeDrawsFromTheTopTwentyFourBitsOfEachOutput)
{
    ParticleValue::SeedThisThread(KnownSeed);
    ParticleValue value(2.0f, 4.0f);
    // Sample also caches the draw, so GetCached repeats it without advancing the generator, and
    // the next Sample gives the seed's following output.
    EXPECT_EQ(value.Sample(), 3.6294477f);
    EXPECT_EQ(value.GetCached(), 3.6294477f);
    EXPECT_EQ(value.Sample(), 2.2709539f);
}

TEST(ParticleValueTest, EqualBoundsCanRoundUpToTheNextFloat)
{
    ParticleValue::SeedThisThread(KnownSeed);
    ParticleValue value(1.0f, 1.0f);
    // Even with both bounds at 1, this seed's first draw is the float just above 1, which the next
    // line pins as 1.0000001.
    EXPECT_EQ(value.Sample(), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(std::nextafter(1.0f, 2.0f), 1.0000001f);
}

TEST(ParticleValueTest, FloatDrawsStayWithinTheRangeAndItsNextFloat)
{
    ParticleValue::SeedThisThread(KnownSeed);
    for (const float sample : DrawMany(ParticleValue(-3.0f, 5.0f), 2000))
    {
        EXPECT_GE(sample, -3.0f);
        // The upper check allows one float past 5 because, as the equal-bounds test shows, a float
        // draw can round up beyond max.
        EXPECT_LE(sample, std::nextafter(5.0f, 6.0f));
    }
}

TEST(ParticleValueTest, IntegerRangeGivesEveryIntegerOfTheRangeAndNoOther)
{
    ParticleValue::SeedThisThread(KnownSeed);
    // Draws come back as floats; over 1000 draws, 2, 3 and 4 all appear and nothing else does, so
    // both bounds are inclusive.
    EXPECT_EQ(DrawMany(ParticleValue(2, 4), 1000), (std::set<float>{2.0f, 3.0f, 4.0f}));
    // Written the wrong way round: the same range, not undefined behaviour.
    EXPECT_EQ(DrawMany(ParticleValue(4, 2), 1000), (std::set<float>{2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(DrawMany(ParticleValue(6, 6), 10), (std::set<float>{6.0f}));
}

TEST(ParticleValueTest, ConstantAlwaysGivesItsValue)
{
    // No seed is needed: whatever the generator holds, the set can only contain the constant.
    EXPECT_EQ(DrawMany(ParticleValue(-7.25f), 10), (std::set<float>{-7.25f}));
}

TEST(ParticleValueTest, CacheStoresADrawWithoutReturningIt)
{
    ParticleValue value(8.0f);
    // Before any draw or Cache call, the cached value reads 0.
    EXPECT_EQ(value.GetCached(), 0.0f);
    value.Cache();
    EXPECT_EQ(value.GetCached(), 8.0f);
}

TEST(ParticleValueTest, GetMaxGivesTheLargestPossibleDraw)
{
    struct Case
    {
        ParticleValue myValue;
        float myMax;
    };
    const Case cases[] = {
        {ParticleValue(3.5f), 3.5f},
        {ParticleValue(2.0f, 4.0f), 4.0f},
        {ParticleValue(-1, 9), 9.0f},
        // Reversed ranges draw down to max, so min is the largest.
        {ParticleValue(9.0f, 1.0f), 9.0f},
        {ParticleValue(5, 2), 5.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.myValue.GetMax(), c.myMax) << "type " << c.myValue.myType;
}

TEST(ParticleValueTest, UnknownTypeIsReportedAndKeepsTheCachedValue)
{
    ParticleValue value(2.5f);
    value.Sample();
    // 7 matches none of the three types; the earlier Sample left 2.5 cached, and Sample returns
    // that from now on.
    value.myType = 7;

    TestSupport::LogCapture log;
    EXPECT_EQ(value.Sample(), 2.5f);
    // GetMax falls back to 0 for an unknown type, and each of the two calls logs one error line
    // tagged GraphicsEngine.
    EXPECT_EQ(value.GetMax(), 0.0f);
    EXPECT_EQ(log.Count("Failed to cache ParticleValue! Unknown Type '7'!"), 1u);
    EXPECT_EQ(log.Count("Failed to get Max ParticleValue! Unknown Type '7'!"), 1u);
    EXPECT_EQ(log.Count("[  ERROR  ]"), 2u);
    EXPECT_EQ(log.Count("GraphicsEngine"), 2u);
}

TEST(ParticleValueTest, CacheOfAnUnknownTypeStoresNothing)
{
    ParticleValue value(2.0f, 2.0f);
    value.myCached = 42.0f;
    value.myType = -1;
    TestSupport::LogCapture log;
    value.Cache();
    EXPECT_EQ(value.GetCached(), 42.0f);
    EXPECT_EQ(log.Count("Failed to cache ParticleValue! Unknown Type '-1'!"), 1u);
}

TEST(ParticleValueTest, EachThreadDrawsFromItsOwnGenerator)
{
    // Two threads seeded alike draw the same sequence however they interleave, and the shared
    // value's cached field holds one of their draws (ThreadSanitizer watches the sharing).
    ParticleValue shared(0.0f, 100.0f);
    std::vector<float> drawn[2];
    std::vector<std::thread> threads;
    for (std::vector<float>& out : drawn)
    {
        threads.emplace_back([&shared, &out] {
            ParticleValue::SeedThisThread(KnownSeed);
            for (int i = 0; i < 2000; ++i)
                out.push_back(shared.Sample());
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Each thread seeds its own generator with the same seed, so the two sequences of 2000 draws
    // match element for element.
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[0].size(), 2000u);
    // The shared cache ends holding the last draw of whichever thread sampled last.
    EXPECT_TRUE(shared.GetCached() == drawn[0].back() || shared.GetCached() == drawn[1].back());
}

// A repeatable run's seed reaches the particles' draws too: a scene built in a stream of its name
// draws the same particles on a pool worker as on the main thread, whatever either drew before.
TEST(ParticleValueTest, ASeededStreamDrawsTheSameParticlesOnAnyThread)
{
    CommonUtilities::SeedRandom(CommonUtilities::RepeatableRandomSeed);
    ParticleValue lifetime(0.5f, 2.0f);
    ParticleValue count(1, 100);
    // Each call first burns anEarlier draws (3 on the main thread, 17 on the worker), so the
    // generator states differ when the stream opens; the stream lives until the lambda returns,
    // covering all 100 draws.
    auto build = [&](int anEarlier) {
        for (int i = 0; i < anEarlier; ++i)
            lifetime.Sample();
        const CommonUtilities::RandomStream stream("UE_VFXGym_Level");
        std::vector<float> drawn;
        for (int i = 0; i < 50; ++i)
        {
            drawn.push_back(lifetime.Sample());
            drawn.push_back(count.Sample());
        }
        return drawn;
    };
    const std::vector<float> onMain = build(3);
    std::vector<float> onWorker;
    std::thread([&] { onWorker = build(17); }).join();
    CommonUtilities::UnseedRandom();
    EXPECT_EQ(onWorker, onMain);
}
