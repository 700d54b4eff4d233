// How deep a batch's point or spot lights reach: never nearer than the far side of any light's
// sphere (a lit pixel is never left out), not much deeper, nothing for lights behind the camera
// or before its near plane, the whole depth for a light reaching the far plane, per light type.

#include "graphics/LightBatch.h"
#include "graphics/LightReach.h"

#include "graphics/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;

constexpr float Near = 10.0f;
constexpr float Far = 5000.0f;

// The window depth of a point aDistance ahead of the camera, as the depth buffer stores it.
double DepthAt(double aDistance)
{
    return Far / (Far - Near) * (1.0 - Near / aDistance);
}

struct Light
{
    LightType myType;
    Vector3<float> myPosition;
    float myRange;
};

LightBatch MakeBatch(const std::vector<Light>& someLights)
{
    LightBatch batch;
    for (const Light& light : someLights)
    {
        LightInstance instance;
        const Matrix4x4<float> owner = Matrix4x4<float>::CreateTranslation(light.myPosition);
        if (light.myType == LightType::Point)
            instance.InitPoint(light.myPosition, {1, 1, 1}, 1.0f, light.myRange);
        else if (light.myType == LightType::Spot)
            instance.InitSpot({0, 0, 1}, light.myPosition, owner, {1, 1, 1}, 1.0f, 0.5f, 0.7f, light.myRange, 1.0f);
        else
            instance.InitDirectional({0, -1, 0}, light.myPosition, owner, {1, 1, 1}, 1.0f, 1.0f, 1000.0f, 512, 512);
        batch.AddLight(instance);
    }
    return batch;
}
} // namespace

TEST(LightReachTest, TheDepthLiesJustBehindTheFarthestSphereOfItsType)
{
    struct Case
    {
        const char* myName;
        std::vector<Light> myLights;
        LightType myType;
        double myFarSide; // the view distance of the deepest sphere's far side; 0 for none in view
    };
    const std::vector<Case> cases = {
        {"a point light ahead", {{LightType::Point, {0, 0, 1000}, 200}}, LightType::Point, 1200},
        {"off the view axis: only its depth counts",
         {{LightType::Point, {700, -300, 1000}, 200}},
         LightType::Point,
         1200},
        {"the camera inside the sphere", {{LightType::Point, {0, 50, 100}, 500}}, LightType::Point, 600},
        {"the deeper of two",
         {{LightType::Point, {0, 0, 800}, 100}, {LightType::Point, {0, 0, 2000}, 300}},
         LightType::Point,
         2300},
        {"spot lights by their range", {{LightType::Spot, {0, 0, 1500}, 400}}, LightType::Spot, 1900},
        {"the other types do not count",
         {{LightType::Point, {0, 0, 500}, 100},
          {LightType::Spot, {0, 0, 3000}, 800},
          {LightType::Directional, {0, 0, 4000}, 0}},
         LightType::Point,
         600},
    };
    const Camera camera(90.0f, Near, Far, 9.0f / 16.0f);
    const Matrix4x4<float> view; // the camera at the origin looking along +z
    for (const Case& reachCase : cases)
    {
        SCOPED_TRACE(reachCase.myName);
        const float depth =
            GetLightReachDepth(MakeBatch(reachCase.myLights), reachCase.myType, view, camera.GetProjection());
        EXPECT_GE(depth, DepthAt(reachCase.myFarSide));
        EXPECT_LE(depth, DepthAt(reachCase.myFarSide * 1.02));
    }
}

TEST(LightReachTest, LightsOutOfViewReachNothingAndALightAtTheFarPlaneReachesEverything)
{
    struct Case
    {
        const char* myName;
        std::vector<Light> myLights;
        float myDepth;
    };
    const std::vector<Case> cases = {
        {"behind the camera", {{LightType::Point, {0, 0, -1000}, 200}}, 0.0f},
        {"before the near plane", {{LightType::Point, {0, 0, 2}, 3}}, 0.0f},
        {"reaching the far plane", {{LightType::Point, {0, 0, 4900}, 200}}, 1.0f},
        {"one of two reaching the far plane",
         {{LightType::Point, {0, 0, 100}, 10}, {LightType::Point, {0, 0, 100}, 9000}},
         1.0f},
    };
    const Camera camera(90.0f, Near, Far, 9.0f / 16.0f);
    for (const Case& reachCase : cases)
    {
        SCOPED_TRACE(reachCase.myName);
        EXPECT_EQ(GetLightReachDepth(MakeBatch(reachCase.myLights), LightType::Point, Matrix4x4<float>(),
                                     camera.GetProjection()),
                  reachCase.myDepth);
    }
}

TEST(LightReachTest, TheDistanceIsTakenAlongTheCamerasViewAxis)
{
    // The camera 1000 cm behind the origin turned to look along +x: a light at the origin, 3 m
    // to its side, and one 2 m along x from it.
    const Camera camera(90.0f, Near, Far, 9.0f / 16.0f);
    const Matrix4x4<float> world = Matrix4x4<float>::CreateLookAt({-1000, 0, 300}, {0, 0, 300});
    const Matrix4x4<float> view = world.GetInverse();
    const float depth = GetLightReachDepth(MakeBatch({{LightType::Point, {0, 0, 0}, 100}}), LightType::Point, view,
                                           camera.GetProjection());
    EXPECT_GE(depth, DepthAt(1100));
    EXPECT_LE(depth, DepthAt(1100 * 1.02));
}
