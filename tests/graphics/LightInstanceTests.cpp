// Light records: what each initialisation stores and projects with, the shared flag, and the
// refusal of a light of no known type. The shadow maps themselves are made in the GL suite.

#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using TestSupport::LogCapture;

// This absolute tolerance is used for the projection entries and shadow-space coordinates.
constexpr float Tolerance = 1e-5f;

TEST(LightInstance, ANewLightIsZeroWithIdentityMatricesAndAFalseFlag)
{
    const LightInstance light;
    const LightBufferData& data = light.GetData();
    EXPECT_EQ(data.myLightType, 0);
    EXPECT_EQ(data.myIntensity, 0.0f);
    EXPECT_EQ(data.myCastShadows, 0);
    EXPECT_EQ(data.myProjection.myData, Matrix4x4<float>().myData);
    EXPECT_EQ(data.myView.myData, Matrix4x4<float>().myData);
    EXPECT_EQ(data.myShadowMatrix.myData, Matrix4x4<float>().myData);
    EXPECT_FALSE(light.GetStaticShadowMapValid());
    EXPECT_EQ(light.GetDynamicShadowMap(), nullptr);
}

TEST(LightInstance, APointLightScalesItsIntensityAndProjectsTo90DegreesUpToItsRange)
{
    LightInstance light;
    // The intensity argument 1.5 is stored as 15000, and the spot test's 2.0 becomes 20000: both
    // are multiplied by 10000. The directional light's 10 is stored as given.
    light.InitPoint({10.0f, 20.0f, 30.0f}, {1.0f, 0.5f, 0.25f}, 1.5f, 1000.0f);
    const LightBufferData& data = light.GetData();
    EXPECT_EQ(data.myLightType, 2);
    EXPECT_FLOAT_EQ(data.myIntensity, 15000.0f);
    EXPECT_EQ(data.myRange, 1000.0f);
    EXPECT_EQ(data.myDirection, (Vector3<float>{0.0f, 0.0f, 0.0f}));
    // A 90-degree field of view gives a scale of 1 / tan(45°) = 1. With near 1 and far equal to
    // the range 1000, (2,2) = f / (f − n) = 1000/999 and (3,2) = −n·f / (f − n) = −1000/999. (2,3)
    // = 1 copies view z into w.
    EXPECT_NEAR(data.myProjection(0, 0), 1.0f, Tolerance);
    EXPECT_NEAR(data.myProjection(1, 1), 1.0f, Tolerance);
    EXPECT_NEAR(data.myProjection(2, 2), 1000.0f / 999.0f, Tolerance);
    EXPECT_NEAR(data.myProjection(3, 2), -1000.0f / 999.0f, Tolerance);
    EXPECT_EQ(data.myProjection(2, 3), 1.0f);
    EXPECT_EQ(data.myProjection(3, 3), 0.0f);
    // The view only moves the light to the origin.
    EXPECT_EQ(data.myView.GetTranslation(), (Vector3<float>{-10.0f, -20.0f, -30.0f}));
}

TEST(LightInstance, ASpotLightOf45DegreesAndAspectOneProjectsWithUnitScales)
{
    LightInstance light;
    // The angles are 15° for the spot angle and 45° for the cone angle. Unit scales mean tan(half
    // field of view) = 1, so the half field of view equals the 45° cone angle, with aspect 1.
    light.InitSpot({0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, Matrix4x4<float>(), {1.0f, 1.0f, 1.0f}, 2.0f, 0.2617994f,
                   0.7853982f, 1000.0f, 1.0f);
    const LightBufferData& data = light.GetData();
    EXPECT_EQ(data.myLightType, 3);
    EXPECT_FLOAT_EQ(data.myIntensity, 20000.0f);
    // The direction (0, 0, 2) is stored normalised.
    EXPECT_EQ(data.myDirection, (Vector3<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(data.mySpotAngle, 0.2617994f);
    EXPECT_EQ(data.myConeAngle, 0.7853982f);
    EXPECT_NEAR(data.myProjection(0, 0), 1.0f, Tolerance);
    EXPECT_NEAR(data.myProjection(1, 1), 1.0f, Tolerance);
    EXPECT_NEAR(data.myProjection(2, 2), 1000.0f / 999.0f, Tolerance);
    EXPECT_NEAR(data.myProjection(3, 2), -1000.0f / 999.0f, Tolerance);
    EXPECT_EQ(data.myProjection(2, 3), 1.0f);
    EXPECT_EQ(data.myProjection(3, 3), 0.0f);
}

TEST(LightInstance, ADirectionalLightIsAnOrthographicBoxFromNearToFar)
{
    LightInstance light;
    // The direction (0, −3, 0) is stored normalised. The 4096 by 4096 box gives scales of 2/4096.
    // With near 1 and far 30000, (2,2) = 1 / (f − n) = 1/29999 and (3,2) = n / (n − f) = 1 / (1 −
    // 30000).
    light.InitDirectional({0.0f, -3.0f, 0.0f}, {0.0f, 500.0f, 0.0f}, Matrix4x4<float>(), {1.0f, 1.0f, 1.0f}, 10.0f,
                          1.0f, 30000.0f, 4096, 4096);
    const LightBufferData& data = light.GetData();
    EXPECT_EQ(data.myLightType, 1);
    EXPECT_EQ(data.myIntensity, 10.0f);
    EXPECT_EQ(data.myDirection, (Vector3<float>{0.0f, -1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(data.myProjection(0, 0), 2.0f / 4096.0f);
    EXPECT_FLOAT_EQ(data.myProjection(1, 1), 2.0f / 4096.0f);
    EXPECT_FLOAT_EQ(data.myProjection(2, 2), 1.0f / 29999.0f);
    EXPECT_FLOAT_EQ(data.myProjection(3, 2), 1.0f / (1.0f - 30000.0f));
    EXPECT_EQ(data.myProjection(3, 3), 1.0f);
    EXPECT_EQ(data.myProjection(2, 3), 0.0f);
}

TEST(LightInstance, TheShadowMatrixTakesAWorldPointToTheMapsTextureSpace)
{
    // A spot light at the origin looking along +z: a point on its axis lands in the map's centre,
    // one up and to the right lands in the upper right (v grows downwards).
    LightInstance light;
    light.InitSpot({0.0f, 0.0f, 1.0f}, {}, Matrix4x4<float>(), {1.0f, 1.0f, 1.0f}, 1.0f, 0.2f, 0.7853982f, 1000.0f,
                   1.0f);
    const Matrix4x4<float>& shadow = light.GetData().myShadowMatrix;
    // With unit scales, the corner (250, 250, 500) has x/w = 250/500 = 0.5. That maps to u = 0.5 ×
    // 0.5 + 0.5 = 0.75 and v = 0.5 − 0.25 = 0.25.
    const Vector4<float> centre = Vector4<float>(0.0f, 0.0f, 500.0f, 1.0f) * shadow;
    EXPECT_NEAR(centre.x / centre.w, 0.5f, Tolerance);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, Tolerance);
    const Vector4<float> corner = Vector4<float>(250.0f, 250.0f, 500.0f, 1.0f) * shadow;
    EXPECT_NEAR(corner.x / corner.w, 0.75f, Tolerance);
    EXPECT_NEAR(corner.y / corner.w, 0.25f, Tolerance);
}

TEST(LightInstance, SetTransformMovesTheLightAndAimsItAlongTheForwardAxis)
{
    LightInstance spot;
    spot.InitSpot({0.0f, 0.0f, 1.0f}, {}, Matrix4x4<float>(), {1.0f, 1.0f, 1.0f}, 1.0f, 0.2f, 0.7f, 1000.0f, 1.0f);
    // Turned to look along +x (forward row (2, 0, 0) with scale) and moved to (100, 0, 0).
    const Matrix4x4<float> world(Vector4<float>(0, 0, -2, 0), Vector4<float>(0, 2, 0, 0), Vector4<float>(2, 0, 0, 0),
                                 Vector4<float>(100, 0, 0, 1));
    spot.SetTransform(world);
    EXPECT_EQ(spot.GetData().myPosition, (Vector3<float>{100.0f, 0.0f, 0.0f}));
    EXPECT_EQ(spot.GetData().myDirection, (Vector3<float>{1.0f, 0.0f, 0.0f}));
    // The view must bring the light's own position to the view-space origin.
    const Vector4<float> origin = Vector4<float>(100.0f, 0.0f, 0.0f, 1.0f) * spot.GetData().myView;
    EXPECT_NEAR(origin.x, 0.0f, Tolerance);
    EXPECT_NEAR(origin.z, 0.0f, Tolerance);

    LightInstance point;
    point.InitPoint({}, {1.0f, 1.0f, 1.0f}, 1.0f, 500.0f);
    point.SetTransform(world);
    EXPECT_EQ(point.GetData().myPosition, (Vector3<float>{100.0f, 0.0f, 0.0f}));
    // A point light has no direction and its view does not turn.
    EXPECT_EQ(point.GetData().myDirection, (Vector3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(point.GetData().myView.myData, Matrix4x4<float>::CreateTranslation({-100.0f, 0.0f, 0.0f}).myData);
}

TEST(LightInstance, CopiesShareTheStaticMapFlag)
{
    LightInstance light;
    light.InitPoint({}, {1.0f, 1.0f, 1.0f}, 1.0f, 500.0f);
    // A copy and an assignment both share the original's static-map flag. A change made through
    // any one of the three is seen through the others.
    LightInstance copy(light);
    LightInstance assigned;
    assigned = copy;
    copy.SetStaticShadowMapValid(true);
    EXPECT_TRUE(light.GetStaticShadowMapValid());
    EXPECT_TRUE(assigned.GetStaticShadowMapValid());
    light.SetStaticShadowMapValid(false);
    EXPECT_FALSE(copy.GetStaticShadowMapValid());
    // A new light has a flag of its own.
    const LightInstance other;
    light.SetStaticShadowMapValid(true);
    EXPECT_FALSE(other.GetStaticShadowMapValid());
}

TEST(LightInstance, ALightOfNoKnownTypeLogsAndMakesNoMapInsteadOfThrowing)
{
    // A default light has type 0. Setting the flag first shows that the failing SetCastShadows
    // call also clears it.
    LightInstance light;
    light.SetStaticShadowMapValid(true);
    LogCapture log;
    bool result = true;
    EXPECT_NO_THROW(result = light.SetCastShadows(true));
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains("LIGHT_TYPE enum was out of range in LightInstance::SetCastShadows"));
    EXPECT_FALSE(light.GetCastShadows());
    EXPECT_EQ(light.GetDynamicShadowMap(), nullptr);
    EXPECT_EQ(light.GetStaticShadowMap(), nullptr);
    EXPECT_FALSE(light.GetStaticShadowMapValid());
}

TEST(LightInstance, WithoutAGraphicsEngineShadowsFailWithALine)
{
    // The test requires that no GraphicsEngine exists in this suite. The point light then fails
    // while making its static shadow map and logs that step.
    ASSERT_EQ(GraphicsEngine::Get(), nullptr);
    LightInstance light;
    light.InitPoint({}, {1.0f, 1.0f, 1.0f}, 1.0f, 500.0f);
    LogCapture log;
    EXPECT_FALSE(light.SetCastShadows(true));
    EXPECT_TRUE(log.Contains("PointLight Static ShadowMap"));
}
} // namespace
