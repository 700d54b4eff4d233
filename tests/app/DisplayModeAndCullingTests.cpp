// The display modes offered for resolution cycling, and the point lights a frame keeps.

#include "app/EngineState.h"

#include "graphics/LightInstance.h"

#include <vector>

namespace
{
using Modes = std::vector<DisplayMode>;

// Both passes append into the same vector, and the second runs only while it is still empty, so
// the result never mixes filtered and unfiltered modes.
Modes Collect(const Modes& someReported)
{
    // As the engine does: 16:9 first, everything when that leaves nothing.
    Modes modes;
    EngineState::AppendDisplayModes(modes, someReported, true, {16.0f, 9.0f});
    if (modes.empty())
        EngineState::AppendDisplayModes(modes, someReported, false, {16.0f, 9.0f});
    return modes;
}
} // namespace

TEST(DisplayModes, SixteenByNineWithinOnePercent)
{
    struct Case
    {
        DisplayMode myMode;
        bool myKept;
    };
    // The ratio must be within 1% of 16/9 (about 1.7778). 1366 × 768 gives 1.7786 (0.05% off) and
    // 1360 × 768 gives 1.7708 (0.4% off), so both are kept. 1920 × 1200 gives 1.6 and 2560 × 1080
    // gives 2.37, so both are dropped.
    const Case cases[] = {
        {{1920, 1080}, true},  {{1366, 768}, true},   {{1360, 768}, true}, {{1600, 900}, true},
        {{1280, 1024}, false}, {{1920, 1200}, false}, {{800, 600}, false}, {{2560, 1080}, false},
    };
    for (const Case& test : cases)
    {
        Modes modes;
        EngineState::AppendDisplayModes(modes, {test.myMode}, true, {16.0f, 9.0f});
        // Streaming the mode into the failure message shows which case failed inside the loop.
        EXPECT_EQ(modes.size(), test.myKept ? 1u : 0u) << test.myMode.x << " x " << test.myMode.y;
    }
}

TEST(DisplayModes, EachSizeOnceInReportedOrderAndTheStartIndexIs1600x900)
{
    // 1600 × 900 at three refresh rates, as a display reports it.
    const Modes modes =
        Collect({{1920, 1080}, {1920, 1080}, {1280, 1024}, {1600, 900}, {1600, 900}, {1600, 900}, {1280, 720}});
    // The repeated 1920 × 1080 and 1600 × 900 entries collapse to their first occurrence. 1280 ×
    // 1024 fails the 16:9 pass.
    EXPECT_EQ(modes, (Modes{{1920, 1080}, {1600, 900}, {1280, 720}}));
    // 1600 × 900 sits at position 1 of the collected list, so cycling starts there rather than at
    // the first mode.
    EXPECT_EQ(EngineState::FindStartDisplayModeIndex(modes), 1u);
}

TEST(DisplayModes, NoSixteenByNineKeepsEveryDistinctSize)
{
    const Modes modes = Collect({{1280, 1024}, {1024, 768}, {1280, 1024}, {800, 600}});
    EXPECT_EQ(modes, (Modes{{1280, 1024}, {1024, 768}, {800, 600}}));
    // Without a 1600 × 900 entry the start index falls back to 0.
    EXPECT_EQ(EngineState::FindStartDisplayModeIndex(modes), 0u);
}

TEST(DisplayModes, NothingReportedLeavesNothing)
{
    const Modes modes = Collect({});
    EXPECT_TRUE(modes.empty());
    // An empty list still yields 0, which is not a valid index into it, so callers have to check
    // for emptiness first.
    EXPECT_EQ(EngineState::FindStartDisplayModeIndex(modes), 0u);
}

namespace
{
// Puts a unit-white point light on the camera's forward axis at the given z. The range only tells
// lights apart in the order test.
LightInstance PointAt(float aZ, float aRange = 500.0f)
{
    LightInstance light;
    light.InitPoint({0.0f, 0.0f, aZ}, {1.0f, 1.0f, 1.0f}, 1.0f, aRange);
    return light;
}

LightInstance SpotAt(float aZ)
{
    LightInstance light;
    light.InitSpot({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, aZ}, CommonUtilities::Matrix4x4<float>(), {1.0f, 1.0f, 1.0f}, 1.0f,
                   0.5f, 0.6f, 1000.0f, 1.0f);
    return light;
}

LightInstance DirectionalAt(float aZ)
{
    LightInstance light;
    light.InitDirectional({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, aZ}, CommonUtilities::Matrix4x4<float>(),
                          {1.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1000.0f, 256, 256);
    return light;
}
} // namespace

TEST(PointLightCulling, DistancesAheadAndBehindTheCamera)
{
    // The identity camera at the origin looks along +z; distances in centimetres.
    struct Case
    {
        float myZ;
        bool myKept;
    };
    // Lights up to just under 150 m ahead are kept. Behind the camera, 10 m is kept and 20 m is
    // culled, because a tighter limit applies there.
    const Case cases[] = {
        {10000.0f, true},  // 100 m ahead
        {14999.0f, true},  // just inside 150 m
        {20000.0f, false}, // 200 m ahead
        {-2000.0f, false}, // 20 m behind
        {-1000.0f, true},  // 10 m behind
        {0.0f, true},      // at the camera
    };
    for (const Case& test : cases)
    {
        std::vector<LightInstance> lights{PointAt(test.myZ)};
        // The identity matrix places the camera at the origin, looking along +z.
        CullPointLights(lights, CommonUtilities::Matrix4x4<float>());
        EXPECT_EQ(lights.size(), test.myKept ? 1u : 0u) << test.myZ << " cm";
    }
}

TEST(PointLightCulling, ASideLightFollowsTheNearLimitAndTheCameraTransformCounts)
{
    // 20 m to the side of a camera at (0, 0, 5000): outside the cone, so 15 m applies.
    CommonUtilities::Matrix4x4<float> camera;
    // The side light sits 20 m from this camera. It is culled only because the camera's
    // translation is applied.
    camera.SetTranslation({0.0f, 0.0f, 5000.0f});
    LightInstance side;
    side.InitPoint({2000.0f, 0.0f, 5000.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, 500.0f);
    // The second light is 100 m ahead of the moved camera, at z = 15000, and it is the one that
    // must survive.
    std::vector<LightInstance> lights{side, PointAt(5000.0f + 10000.0f)};
    CullPointLights(lights, camera);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].GetData().myPosition.z, 15000.0f);
}

TEST(PointLightCulling, SpotAndDirectionalLightsAreNeverCulled)
{
    // These lights lie far beyond both point-light limits and are kept anyway, since only point
    // lights are tested against distance.
    std::vector<LightInstance> lights{SpotAt(-100000.0f), DirectionalAt(1000000.0f), SpotAt(50000.0f)};
    CullPointLights(lights, CommonUtilities::Matrix4x4<float>());
    EXPECT_EQ(lights.size(), 3u);
}

TEST(PointLightCulling, CulledIndicesGoAndTheRestKeepTheirOrder)
{
    std::vector<LightInstance> lights;
    // Lights at indices 0 to 9 sit 0 to 9 m ahead, well inside the limit, except indices 3 and 7.
    for (int index = 0; index < 10; ++index)
    {
        // Ranges tell the lights apart; 3 and 7 are 200 m ahead.
        lights.push_back(
            PointAt(index == 3 || index == 7 ? 20000.0f : 100.0f * static_cast<float>(index), 100.0f + index));
    }
    // Culling edits the vector in place, so the survivors shift down and close the gaps.
    CullPointLights(lights, CommonUtilities::Matrix4x4<float>());
    ASSERT_EQ(lights.size(), 8u);
    const int expected[] = {0, 1, 2, 4, 5, 6, 8, 9};
    for (std::size_t index = 0; index < lights.size(); ++index)
        EXPECT_EQ(lights[index].GetData().myRange, 100.0f + static_cast<float>(expected[index])) << index;
}
