/*
 * Tests ParticleCurve, a sorted map from integer time keys to values, and the two free functions
 * that use it. AddCurveKey turns a time in [0, 1] into a key by multiplying by
 * ParticleCurveKeysPerUnit (100000 here) and truncating, and it rejects any other time. When two
 * times truncate to the same key, the later value replaces the earlier one. EvaluateCurve returns
 * a default value for an empty curve and the only value for a one-key curve. Otherwise it
 * interpolates linearly between the two keys around t, holding the end values outside them.
 * Negative, infinite and far-out t give the last value, and NaN gives the first.
 */
#include "graphics/particles/ParticleCurve.h"
#include "graphics/particles/ParticleCurveTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using CommonUtilities::Vector2;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
// Used as edge inputs both for evaluation, where they are tolerated, and for adding keys, where
// they are rejected.
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Each key insertion is expected to succeed. A failing time is printed but the curve is still
// returned, so the evaluation check then runs on the keys that were kept.
ParticleCurve<float> MakeCurve(const std::vector<std::pair<float, float>>& someKeys)
{
    ParticleCurve<float> curve;
    for (const auto& [time, value] : someKeys)
        EXPECT_TRUE(AddCurveKey(curve, time, value)) << time;
    return curve;
}
} // namespace

TEST(ParticleCurveTest, FloatCurveEvaluation)
{
    struct Case
    {
        const char* mySituation;
        std::vector<std::pair<float, float>> myKeys;
        float myT;
        float myExpected;
    };
    // The worked values: a quarter of the way from 0 to 10 gives 2.5, and 0.75 is halfway from the
    // key 4 at 0.5 to 10 at 1, giving 7. The value 1e15 times 100000 is 1e20, which exceeds 2^64
    // (about 1.8e19) and still gives the last key.
    const std::vector<Case> cases = {
        {"empty curve", {}, 0.5f, 0.0f},
        {"one key, before it", {{0.5f, 7.0f}}, -0.0f, 7.0f},
        {"one key, t below 0", {{0.5f, 7.0f}}, -0.25f, 7.0f},
        {"one key, inside", {{0.5f, 7.0f}}, 0.75f, 7.0f},
        {"one key, above 1", {{0.5f, 7.0f}}, 1.5f, 7.0f},
        {"quarter of the way", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 0.25f, 2.5f},
        {"on the first key", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 0.0f, 0.0f},
        {"on the last key", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 1.0f, 10.0f},
        {"on a middle key", {{0.0f, 0.0f}, {0.5f, 4.0f}, {1.0f, 10.0f}}, 0.5f, 4.0f},
        {"between middle and last", {{0.0f, 0.0f}, {0.5f, 4.0f}, {1.0f, 10.0f}}, 0.75f, 7.0f},
        {"before the first key", {{0.2f, 3.0f}, {1.0f, 10.0f}}, 0.1f, 3.0f},
        {"after the last key", {{0.0f, 3.0f}, {0.6f, 10.0f}}, 0.9f, 10.0f},
        {"negative t lies above every key", {{0.0f, 0.0f}, {1.0f, 10.0f}}, -0.5f, 10.0f},
        {"+infinity: the last key", {{0.0f, 0.0f}, {1.0f, 10.0f}}, Infinity, 10.0f},
        {"-infinity: the last key", {{0.0f, 0.0f}, {1.0f, 10.0f}}, -Infinity, 10.0f},
        {"beyond the 64-bit key range", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 1e15f, 10.0f},
        {"NaN counts as 0", {{0.0f, 1.0f}, {1.0f, 10.0f}}, NaN, 1.0f},
    };
    // EXPECT_EQ compares floats exactly, so each expected value here is one that linear
    // interpolation produces exactly.
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateCurve(MakeCurve(c.myKeys), c.myT), c.myExpected) << c.mySituation;
}

// 0.300001, 0.3000015 and 0.3 all scale to something just above 30000 and truncate to key 30000.
// The single resulting key holds 3.0, the value added last.
TEST(ParticleCurveTest, TimesThatTruncateToOneKeyShareItAndTheLaterValueWins)
{
    ParticleCurve<float> curve;
    EXPECT_TRUE(AddCurveKey(curve, 0.300001f, 1.0f));
    EXPECT_TRUE(AddCurveKey(curve, 0.3000015f, 2.0f));
    EXPECT_TRUE(AddCurveKey(curve, 0.3f, 3.0f));
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve.begin()->first, 30000u);
    EXPECT_EQ(curve.begin()->second, 3.0f);
}

// Keys added out of order, repeated and overwritten end up sorted, one per key, each with its
// last value; between them a curve of a dozen keys interpolates the neighbours of each time.
TEST(ParticleCurveTest, KeysAddedInAnyOrderStaySortedAndInterpolateTheirNeighbours)
{
    ParticleCurve<float> curve;
    std::vector<std::pair<std::uint32_t, float>> expected;
    std::uint32_t state = 12345u;
    for (int i = 0; i < 200; ++i)
    {
        // A fixed seed and unsigned 32-bit wraparound make the sequence, and so the test, the same
        // on every run.
        state = state * 1664525u + 1013904223u;
        // 12 distinct times, each hit many times; the key is the time × 100000, truncated.
        const float time = static_cast<float>((state >> 8) % 12u) * 0.09f;
        const auto key = static_cast<std::uint32_t>(time * ParticleCurveKeysPerUnit);
        const float value = static_cast<float>(i);
        EXPECT_TRUE(AddCurveKey(curve, time, value));
        // The mirror updates an existing key's value in place or appends a new key, then is sorted
        // below to match the curve's key order.
        auto at = std::find_if(expected.begin(), expected.end(), [key](const auto& aKey) { return aKey.first == key; });
        if (at != expected.end())
            at->second = value;
        else
            expected.emplace_back(key, value);
    }
    std::sort(expected.begin(), expected.end());
    // Copying the curve's iteration into a vector compares keys and values, in order, in one step.
    const std::vector<std::pair<std::uint32_t, float>> keys(curve.begin(), curve.end());
    ASSERT_EQ(keys, expected);
    for (std::size_t k = 0; k + 1 < expected.size(); ++k)
    {
        const float from = static_cast<float>(expected[k].first) / ParticleCurveKeysPerUnit;
        const float to = static_cast<float>(expected[k + 1].first) / ParticleCurveKeysPerUnit;
        const float middle = (from + to) * 0.5f;
        // Here t is the exact midpoint, so f is 0.5. The 1e-4 tolerance absorbs rounding from the
        // key-to-time division.
        const float f = (middle - from) / (to - from);
        EXPECT_NEAR(EvaluateCurve(curve, middle),
                    expected[k].second + (expected[k + 1].second - expected[k].second) * f, 1e-4f)
            << "between keys " << k << " and " << k + 1;
    }
    // The largest possible key is 0.99 × 100000, so t = 1.0 lies past every key and must give the
    // last value exactly.
    EXPECT_EQ(EvaluateCurve(curve, 1.0f), expected.back().second);
}

// The endpoints 0 and 1 become keys 0 and 100000. Each rejected time must return false and leave
// those two keys untouched.
TEST(ParticleCurveTest, AddCurveKeyTakesTimesFromZeroToOneOnly)
{
    ParticleCurve<float> curve;
    EXPECT_TRUE(AddCurveKey(curve, 0.0f, 1.0f));
    EXPECT_TRUE(AddCurveKey(curve, 1.0f, 2.0f));
    EXPECT_EQ(curve, (ParticleCurve<float>{{0u, 1.0f}, {100000u, 2.0f}}));

    for (const float time : {-0.1f, 1.1f, NaN, Infinity, -Infinity})
    {
        EXPECT_FALSE(AddCurveKey(curve, time, 9.0f)) << time;
    }
    EXPECT_EQ(curve, (ParticleCurve<float>{{0u, 1.0f}, {100000u, 2.0f}}));
}

TEST(ParticleCurveTest, VectorCurvesInterpolateEachComponent)
{
    ParticleCurve<Vector2<float>> sizes;
    AddCurveKey(sizes, 0.0f, Vector2<float>(10.0f, 20.0f));
    AddCurveKey(sizes, 0.5f, Vector2<float>(30.0f, 0.0f));
    // Each component interpolates on its own: halfway from 10 to 30 is 20, and halfway from 20 to
    // 0 is 10.
    EXPECT_EQ(EvaluateCurve(sizes, 0.25f), Vector2<float>(20.0f, 10.0f));

    ParticleCurve<Vector3<float>> directions;
    AddCurveKey(directions, 0.0f, Vector3<float>(0.0f, 1.0f, -2.0f));
    AddCurveKey(directions, 1.0f, Vector3<float>(4.0f, 1.0f, 2.0f));
    // At 0.75, x runs from 0 to 4 and gives 3, and z runs from -2 to 2 and gives 1. The negative t
    // gives the last key, as with floats.
    EXPECT_EQ(EvaluateCurve(directions, 0.75f), Vector3<float>(3.0f, 1.0f, 1.0f));
    EXPECT_EQ(EvaluateCurve(directions, -0.5f), Vector3<float>(4.0f, 1.0f, 2.0f));

    ParticleCurve<Vector4<float>> colors;
    // An empty vector curve yields a default-constructed Vector4.
    EXPECT_EQ(EvaluateCurve(colors, 0.5f), Vector4<float>());
    AddCurveKey(colors, 0.0f, Vector4<float>(1.0f, 0.0f, 0.5f, 1.0f));
    AddCurveKey(colors, 1.0f, Vector4<float>(0.0f, 1.0f, 0.5f, 0.0f));
    EXPECT_EQ(EvaluateCurve(colors, 0.5f), Vector4<float>(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(EvaluateCurve(colors, NaN), Vector4<float>(1.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(EvaluateCurve(colors, Infinity), Vector4<float>(0.0f, 1.0f, 0.5f, 0.0f));
}

// The clear drops the earlier 0.5 key so it cannot affect the result. The record at time 1.5 is
// rejected by AddCurveKey, which leaves two keys; halfway between the all-ones and all-zeros
// colours is 0.5 in every channel.
TEST(ParticleCurveTest, ScriptKeyRecordsFeedAddCurveKey)
{
    // How a script replaces a curve: clear it, then add each record in list order.
    const std::vector<ColorCurveType> keys = {
        {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.5f, 9.0f, 9.0f, 9.0f, 9.0f}};
    ParticleCurve<Vector4<float>> curve;
    AddCurveKey(curve, 0.5f, Vector4<float>(5.0f, 5.0f, 5.0f, 5.0f));
    curve.clear();
    for (const ColorCurveType& key : keys)
        AddCurveKey(curve, key.time, Vector4<float>(key.r, key.g, key.b, key.a));
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(EvaluateCurve(curve, 0.5f), Vector4<float>(0.5f, 0.5f, 0.5f, 0.5f));
}

// The curve keeps each key's time beside it: after every kind of change (keys added out of order,
// overwritten, inserted through operator[], the curve cleared and refilled, list-built) each value
// is exactly the interpolation of its two neighbours at times key / 100000, at the keys, one step
// of resolution either side of them and at a thousand times between.
TEST(ParticleCurveTest, EveryChangeKeepsValuesExactlyThoseOfTheKeysTimes)
{
    // An independent reference. It truncates t to a key through int64, finds the first key not
    // below it, and returns the last value when t is past every key. It returns that key's value
    // when t is at or before the first key or exactly on a key, and otherwise interpolates using
    // the neighbours' times key / 100000, with the fraction clamped to [0, 1].
    const auto reference = [](const ParticleCurve<Vector2<float>>& aCurve, float aT) {
        const std::vector<std::pair<std::uint32_t, Vector2<float>>> keys(aCurve.begin(), aCurve.end());
        const auto key = static_cast<std::uint32_t>(static_cast<std::int64_t>(aT * ParticleCurveKeysPerUnit));
        std::size_t next = 0;
        while (next < keys.size() && keys[next].first < key)
            ++next;
        if (next == keys.size())
            return keys.back().second;
        if (next == 0 || keys[next].first == key)
            return keys[next].second;
        const float from = static_cast<float>(keys[next - 1].first) / ParticleCurveKeysPerUnit;
        const float to = static_cast<float>(keys[next].first) / ParticleCurveKeysPerUnit;
        const float f = std::clamp((aT - from) / (to - from), 0.0f, 1.0f);
        return keys[next - 1].second + (keys[next].second - keys[next - 1].second) * f;
    };
    // The sampled times are each key's time and one step of 1e-5 on either side, plus 1001 even
    // steps over [0, 1]. Negative times are skipped because EvaluateCurve gives them the last
    // value, which the reference does not model.
    const auto check = [&](const ParticleCurve<Vector2<float>>& aCurve, const char* aStage) {
        std::vector<float> times;
        for (const auto& [key, value] : aCurve)
        {
            const float at = static_cast<float>(key) / ParticleCurveKeysPerUnit;
            times.insert(times.end(), {at, at - 1e-5f, at + 1e-5f});
        }
        for (int i = 0; i <= 1000; ++i)
            times.push_back(static_cast<float>(i) / 1000.0f);
        for (const float t : times)
        {
            if (t < 0.0f)
                continue;
            const Vector2<float> value = EvaluateCurve(aCurve, t);
            const Vector2<float> expected = reference(aCurve, t);
            // ASSERT here returns only from the lambda, so a mismatch stops that stage's sampling
            // while the later stages still run.
            ASSERT_EQ(value.x, expected.x) << aStage << " at " << t;
            ASSERT_EQ(value.y, expected.y) << aStage << " at " << t;
        }
    };

    ParticleCurve<Vector2<float>> curve;
    // Seven keys added out of order, each value derived from its time; for example, 0.5 gives (20,
    // 6.5).
    for (const float time : {0.7f, 0.1f, 0.95f, 0.33333f, 0.5f, 0.0f, 0.71f})
        AddCurveKey(curve, time, Vector2<float>(time * 40.0f, 10.0f - time * 7.0f));
    check(curve, "added out of order");
    AddCurveKey(curve, 0.5f, Vector2<float>(-3.0f, 8.0f));
    check(curve, "overwritten");
    // operator[] writes keys directly, bypassing AddCurveKey: 62500 stands for time 0.625, and the
    // next line changes only x at key 10000.
    curve[62500u] = Vector2<float>(100.0f, -100.0f);
    curve[10000u].x = 55.0f;
    check(curve, "through operator[]");
    curve.clear();
    AddCurveKey(curve, 0.25f, Vector2<float>(1.0f, 2.0f));
    AddCurveKey(curve, 0.125f, Vector2<float>(3.0f, 4.0f));
    check(curve, "cleared and refilled");
    // Keys listed out of order come back sorted when iterated. Key 3 stands for time 0.00003, so
    // times between 0 and that key evaluate to the first key's value.
    const ParticleCurve<Vector2<float>> listed{
        {90000u, Vector2<float>(1.0f, 1.0f)}, {3u, Vector2<float>(2.0f, 0.0f)}, {45000u, Vector2<float>(-1.0f, 5.0f)}};
    check(listed, "built from a list");
}
