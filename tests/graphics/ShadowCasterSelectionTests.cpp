// Shadow casters chosen per light: the light's own frustum for directional and spot lights (the
// camera's view does not matter to a caster), a sphere overlap for point lights with touching
// counted in, and point and spot lights outside the camera's view getting no shadow work at all.

#include "FrustumTestSupport.h"

#include "graphics/ShadowCasterSelection.h"

#include <gtest/gtest.h>

namespace
{
using CommonUtilities::Matrix4x4;
using Indices = std::vector<std::size_t>;

// The camera's view, from 10 cm to 100 m.
FrustumPlanes CameraFrustum()
{
    return GraphicsTest::CameraFrustum(10.0f, 10000.0f);
}

BoundingSphere Sphere(float anX, float aY, float aZ, float aRadius)
{
    BoundingSphere sphere;
    sphere.myCenter = {anX, aY, aZ};
    sphere.myRadius = aRadius;
    return sphere;
}

TEST(ShadowCasterSelection, ADirectionalLightKeepsWhatItsBoxHoldsEvenBehindTheCamera)
{
    // A box 200 × 200 cm looking along +z from z = −500, reaching 1 to 1000 cm ahead.
    LightInstance sun;
    sun.InitDirectional({0, 0, 1}, {0, 0, -500}, Matrix4x4<float>::CreateTranslation({0, 0, -500}), {1, 1, 1}, 1.0f,
                        1.0f, 1000.0f, 200, 200);
    const std::vector<BoundingSphere> statics = {Sphere(0, 0, 0, 10),      // in the box
                                                 Sphere(150, 0, 100, 10),  // beside it
                                                 Sphere(0, 0, -300, 10),   // behind the camera, in the box
                                                 Sphere(105, 0, 100, 10)}; // reaching into it
    const std::vector<BoundingSphere> animated = {Sphere(0, 0, 700, 5), Sphere(0, 0, 600, 5)};
    ShadowCasterSelection selection;
    ASSERT_TRUE(selection.Select(sun.GetData(), CameraFrustum(), statics, animated));
    EXPECT_EQ(selection.GetStatic(), (Indices{0, 2, 3}));
    EXPECT_EQ(selection.GetAnimated(), (Indices{})) << "past the box's far end (z 500)";
}

TEST(ShadowCasterSelection, APointLightKeepsCastersThatOverlapItsRangeTouchingIncluded)
{
    LightInstance bulb;
    bulb.InitPoint({0, 0, 500}, {1, 1, 1}, 1.0f, 100.0f);
    const std::vector<BoundingSphere> statics = {Sphere(0, 0, 650, 50),  // exactly touching: 150 = 100 + 50
                                                 Sphere(0, 0, 651, 50),  // one centimetre short
                                                 Sphere(0, 60, 500, 1)}; // inside the range
    const std::vector<BoundingSphere> animated = {Sphere(0, 0, 370, 25), Sphere(40, 0, 520, 1)};
    ShadowCasterSelection selection;
    ASSERT_TRUE(selection.Select(bulb.GetData(), CameraFrustum(), statics, animated));
    EXPECT_EQ(selection.GetStatic(), (Indices{0, 2}));
    EXPECT_EQ(selection.GetAnimated(), (Indices{1}));
}

TEST(ShadowCasterSelection, PointAndSpotLightsOutsideTheViewGetNoShadowWork)
{
    const std::vector<BoundingSphere> statics = {Sphere(0, 0, -500, 50), Sphere(0, 0, 500, 50)};
    ShadowCasterSelection selection;

    // A point light beside one of its casters but behind the camera; its range stays behind too.
    LightInstance bulb;
    bulb.InitPoint({0, 0, 500}, {1, 1, 1}, 1.0f, 100.0f);
    ASSERT_TRUE(selection.Select(bulb.GetData(), CameraFrustum(), statics, {}));
    EXPECT_EQ(selection.GetStatic(), (Indices{1}));
    bulb.InitPoint({0, 0, -500}, {1, 1, 1}, 1.0f, 100.0f);
    EXPECT_FALSE(selection.Select(bulb.GetData(), CameraFrustum(), statics, statics));
    EXPECT_TRUE(selection.GetStatic().empty()) << "a skipped light leaves no selection from the last one";
    EXPECT_TRUE(selection.GetAnimated().empty());
    // Its range reaching just into the view (the near plane at z = 10) is enough.
    bulb.InitPoint({0, 0, -500}, {1, 1, 1}, 1.0f, 511.0f);
    EXPECT_TRUE(selection.Select(bulb.GetData(), CameraFrustum(), statics, {}));

    LightInstance spot;
    spot.InitSpot({0, 0, 1}, {0, 0, -500}, Matrix4x4<float>::CreateTranslation({0, 0, -500}), {1, 1, 1}, 1.0f, 0.5f,
                  0.5f, 300.0f, 1.0f);
    EXPECT_FALSE(selection.Select(spot.GetData(), CameraFrustum(), statics, {}));

    // A light of no type has no shadow to draw.
    EXPECT_FALSE(selection.Select(LightInstance().GetData(), CameraFrustum(), statics, {}));
}

TEST(ShadowCasterSelection, ASpotLightKeepsWhatItsConeSees)
{
    // Looking along +z from z = 100, half-angle 0.5 rad (the cone is 0.55 cm wide per cm ahead).
    LightInstance spot;
    spot.InitSpot({0, 0, 1}, {0, 0, 100}, Matrix4x4<float>::CreateTranslation({0, 0, 100}), {1, 1, 1}, 1.0f, 0.5f, 0.5f,
                  1000.0f, 1.0f);
    const std::vector<BoundingSphere> statics = {Sphere(0, 0, 500, 10),   // on the axis
                                                 Sphere(400, 0, 200, 10), // outside the cone
                                                 Sphere(0, 0, 50, 5),     // behind the light
                                                 Sphere(0, 0, 1200, 10)}; // past the range
    ShadowCasterSelection selection;
    ASSERT_TRUE(selection.Select(spot.GetData(), CameraFrustum(), statics, {Sphere(200, 0, 500, 10)}));
    EXPECT_EQ(selection.GetStatic(), (Indices{0}));
    EXPECT_EQ(selection.GetAnimated(), (Indices{0}));
}
} // namespace
