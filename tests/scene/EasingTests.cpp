/*
 * Checks Easing::Ease for each curve index against reference values at five times, and checks the
 * end points, ends that must be exact, the overshoot of the back curves, the joins of the bounce
 * arcs, and the linear fallback for unknown indices. Samples is kept in index order, so
 * Samples[curve] also gives the name printed on failure.
 */
#include "scene/Easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
struct CurveSamples
{
    // The index passed to Ease; it matches the entry's position in Samples.
    std::uint8_t myCurve;
    std::array<float, 5> myValues; // at t = 0.1, 0.3, 0.5, 0.7, 0.9
    const char* myName;
};

// Reference values worked out independently in double precision from the curve formulas.
constexpr std::array<float, 5> SampleTimes = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
constexpr CurveSamples Samples[] = {
    {0, {0.1000000f, 0.3000000f, 0.5000000f, 0.7000000f, 0.9000000f}, "Linear"},
    {1, {0.0100000f, 0.0900000f, 0.2500000f, 0.4900000f, 0.8100000f}, "InQuad"},
    {2, {0.1900000f, 0.5100000f, 0.7500000f, 0.9100000f, 0.9900000f}, "OutQuad"},
    {3, {0.0200000f, 0.1800000f, 0.5000000f, 0.8200000f, 0.9800000f}, "InOutQuad"},
    {4, {0.0010000f, 0.0270000f, 0.1250000f, 0.3430000f, 0.7290000f}, "InCubic"},
    {5, {0.2710000f, 0.6570000f, 0.8750000f, 0.9730000f, 0.9990000f}, "OutCubic"},
    {6, {0.0040000f, 0.1080000f, 0.5000000f, 0.8920000f, 0.9960000f}, "InOutCubic"},
    {7, {0.0001000f, 0.0081000f, 0.0625000f, 0.2401000f, 0.6561000f}, "InQuart"},
    {8, {0.3439000f, 0.7599000f, 0.9375000f, 0.9919000f, 0.9999000f}, "OutQuart"},
    {9, {0.0008000f, 0.0648000f, 0.5000000f, 0.9352000f, 0.9992000f}, "InOutQuart"},
    {10, {0.0000100f, 0.0024300f, 0.0312500f, 0.1680700f, 0.5904900f}, "InQuint"},
    {11, {0.4095100f, 0.8319300f, 0.9687500f, 0.9975700f, 0.9999900f}, "OutQuint"},
    {12, {0.0001600f, 0.0388800f, 0.5000000f, 0.9611200f, 0.9998400f}, "InOutQuint"},
    {13, {0.0123117f, 0.1089935f, 0.2928932f, 0.5460095f, 0.8435655f}, "InSine"},
    {14, {0.1564345f, 0.4539905f, 0.7071068f, 0.8910065f, 0.9876883f}, "OutSine"},
    {15, {0.0244717f, 0.2061074f, 0.5000000f, 0.7938926f, 0.9755283f}, "InOutSine"},
    {16, {0.0019531f, 0.0078125f, 0.0312500f, 0.1250000f, 0.5000000f}, "InExpo"},
    {17, {0.5000000f, 0.8750000f, 0.9687500f, 0.9921875f, 0.9980469f}, "OutExpo"},
    {18, {0.0019531f, 0.0312500f, 0.5000000f, 0.9687500f, 0.9980469f}, "InOutExpo"},
    {19, {0.0050126f, 0.0460608f, 0.1339746f, 0.2858572f, 0.5641101f}, "InCirc"},
    {20, {0.4358899f, 0.7141428f, 0.8660254f, 0.9539392f, 0.9949874f}, "OutCirc"},
    {21, {0.0101021f, 0.1000000f, 0.5000000f, 0.9000000f, 0.9898979f}, "InOutCirc"},
    {22, {-0.0143142f, -0.0801995f, -0.0876975f, 0.0928677f, 0.5911720f}, "InBack"},
    {23, {0.4088280f, 0.9071323f, 1.0876975f, 1.0801995f, 1.0143142f}, "OutBack"},
    {24, {-0.0375186f, -0.0788335f, 0.5000000f, 1.0788335f, 1.0375186f}, "InOutBack"},
    {25, {0.0019531f, -0.0039062f, -0.0156250f, 0.1250000f, -0.2500000f}, "InElastic"},
    {26, {1.2500000f, 0.8750000f, 1.0156250f, 1.0039062f, 0.9980469f}, "OutElastic"},
    {27, {0.0003392f, 0.0239389f, 0.5000000f, 0.9760611f, 0.9996608f}, "InOutElastic"},
    {28, {0.0118750f, 0.0693750f, 0.2343750f, 0.3193750f, 0.9243750f}, "InBounce"},
    {29, {0.0756250f, 0.6806250f, 0.7656250f, 0.9306250f, 0.9881250f}, "OutBounce"},
    {30, {0.0300000f, 0.0450000f, 0.5000000f, 0.9550000f, 0.9700000f}, "InOutBounce"},
};
} // namespace

TEST(Easing, EveryCurveMatchesItsFormulaAcrossTheRange)
{
    // Stops the build if a curve is added without a row here.
    static_assert(std::size(Samples) == Easing::CurveCount);
    for (const CurveSamples& samples : Samples)
    {
        for (std::size_t i = 0; i < SampleTimes.size(); ++i)
        {
            // The 2e-6 tolerance allows float rounding against the double-precision reference
            // values.
            EXPECT_NEAR(Easing::Ease(samples.myCurve, SampleTimes[i]), samples.myValues[i], 2e-6f)
                << samples.myName << " at t = " << SampleTimes[i];
        }
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (std::uint8_t curve = 0; curve < Easing::CurveCount; ++curve)
    {
        EXPECT_NEAR(Easing::Ease(curve, 0.0f), 0.0f, 1e-6f) << Samples[curve].myName;
        EXPECT_NEAR(Easing::Ease(curve, 1.0f), 1.0f, 1e-6f) << Samples[curve].myName;
    }
}

TEST(Easing, HalfWayOfTheSymmetricCurvesIsExactlyOneHalf)
{
    // The in-out curves are every third index from 3 to 30.
    for (std::uint8_t curve : {3, 6, 9, 12, 15, 18, 21, 24, 27, 30})
        EXPECT_FLOAT_EQ(Easing::Ease(curve, 0.5f), 0.5f) << Samples[curve].myName;
}

TEST(Easing, ExponentialAndElasticEndsAreExactNotApproximate)
{
    // Without the exact end tests these would be 2^-10 away from their ends.
    EXPECT_EQ(Easing::Ease(16, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Ease(17, 1.0f), 1.0f);
    EXPECT_EQ(Easing::Ease(18, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Ease(18, 1.0f), 1.0f);
    for (std::uint8_t curve : {25, 26, 27})
    {
        EXPECT_EQ(Easing::Ease(curve, 0.0f), 0.0f) << Samples[curve].myName;
        EXPECT_EQ(Easing::Ease(curve, 1.0f), 1.0f) << Samples[curve].myName;
    }
}

TEST(Easing, BackCurvesOvershoot)
{
    // OutBack at t = 0.8 goes above 1, to about 1.0465.
    EXPECT_NEAR(Easing::Ease(23, 0.8f), 1.0465f, 1e-4f); // OutBack passes its end
    EXPECT_LT(Easing::Ease(22, 0.2f), 0.0f);             // InBack pulls back first
}

TEST(Easing, BounceSegmentsMeetAtTheirThresholds)
{
    // Each bounce arc lands on 1 at its threshold; the next arc starts there.
    for (float threshold : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f})
    {
        EXPECT_NEAR(Easing::Ease(29, threshold), 1.0f, 1e-5f);
        // Just left of each threshold the value is already close to 1, so the arcs meet without a
        // jump.
        EXPECT_NEAR(Easing::Ease(29, threshold - 1e-4f), 1.0f, 2e-3f);
    }
}

TEST(Easing, UnknownCurveValuesAreLinear)
{
    // Every index from CurveCount up, 31 through 255, returns t unchanged.
    for (std::uint8_t curve : {31, 100, 200, 255})
    {
        EXPECT_EQ(Easing::Ease(curve, 0.25f), 0.25f);
        EXPECT_EQ(Easing::Ease(curve, 0.8f), 0.8f);
    }
}
