// The light components on a real graphics engine (offscreen GL 4.5 on llvmpipe): casting shadows
// makes the shadow maps, on the main thread or, as a level builds, on a worker through the RHI's
// creation queue.

#include "RhiFrameTest.h"

#include "graphics/components/DirectionalLightComponent.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/rhi/RhiTexture.h"

#include <string>
#include <thread>

namespace
{
using LightShadowMapTest = ComponentTest::RhiFrameTest;

// One light type with the expected name stem, size and kind of its shadow maps.
struct ShadowCase
{
    const char* myType;
    const char* myMapName;
    // Directional maps are 2048 texels wide; point and spot maps are 256.
    unsigned mySize; // texels
    // Only the point light uses a cube map.
    bool myIsCube;
};

// Maps the case name to a component. Any name other than "Directional" or "Point" gets a spot
// light.
LightComponent* AddLight(GameObject* anObject, const std::string& aType)
{
    if (aType == "Directional")
        return anObject->AddComponent<DirectionalLightComponent>();
    if (aType == "Point")
        return anObject->AddComponent<PointLightComponent>();
    return anObject->AddComponent<SpotLightComponent>();
}
} // namespace

TEST_F(LightShadowMapTest, CastingShadowsMakesBothMapsWhichTheSubmittedCopyShares)
{
    // One case per light type, each run on its own object within the same fixture.
    const ShadowCase cases[] = {
        {"Directional", "DirectionalLight", 2048, false},
        {"Point", "PointLight", 256, true},
        {"Spot", "SpotLight", 256, false},
    };
    // Each iteration destroys its object and runs a frame at the end, so the next case again finds
    // exactly one submitted light.
    for (const ShadowCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.myType);
        LightComponent* light = AddLight(Create(testCase.myType), testCase.myType);
        // A new light has no maps until it is told to cast shadows.
        EXPECT_EQ(light->GetLightInstance().GetDynamicShadowMap(), nullptr);
        light->SetCastShadows(true);

        const LightInstance& instance = light->GetLightInstance();
        EXPECT_TRUE(instance.GetCastShadows());
        // Both maps are checked the same way. The debug name is the map stem, then the suffix,
        // then "_SM", as in "PointLight Static ShadowMap_SM".
        for (const auto& [map, suffix] : {std::pair{instance.GetDynamicShadowMap(), " ShadowMap"},
                                          std::pair{instance.GetStaticShadowMap(), " Static ShadowMap"}})
        {
            ASSERT_NE(map, nullptr);
            ASSERT_NE(map->myResource, nullptr) << "the map has no texture: no engine made it";
            EXPECT_EQ(RHI::GetDebugName(map->myResource.get()), std::string(testCase.myMapName) + suffix + "_SM");
            EXPECT_EQ(map->myResource->GetDesc().myWidth, testCase.mySize);
            EXPECT_EQ(map->myResource->GetDesc().myIsCube, testCase.myIsCube);
            EXPECT_NE(map->myResource->GetGLName(), 0u) << "made on the GL thread at once";
        }
        // A new static map starts out invalid, so the renderer draws it on the next shadow pass.
        EXPECT_FALSE(instance.GetStaticShadowMapValid()) << "a new static map must be drawn";

        Frame();
        const auto& lights = myRenderData.GetLights().myItems;
        ASSERT_EQ(lights.size(), 1u);
        // The submitted copy points at the same map objects as the component's instance; they are
        // shared, not duplicated.
        EXPECT_EQ(lights[0].GetDynamicShadowMap(), instance.GetDynamicShadowMap());
        EXPECT_EQ(lights[0].GetStaticShadowMap(), instance.GetStaticShadowMap());

        // The renderer draws the static map once; a move of the light asks for it again.
        lights[0].SetStaticShadowMapValid(true);
        // A move of 0.001 is enough to make the light drop its static map.
        light->GetOwner()->GetTransform().SetPosition(0.0f, 0.001f, 0.0f);
        Frame();
        EXPECT_FALSE(myRenderData.GetLights().myItems[0].GetStaticShadowMapValid());

        // Turning shadows off releases both maps from the instance.
        light->SetCastShadows(false);
        EXPECT_EQ(instance.GetDynamicShadowMap(), nullptr);
        EXPECT_EQ(instance.GetStaticShadowMap(), nullptr);
        // Destroy only marks the object; the frame that follows removes it.
        light->GetOwner()->Destroy();
        Frame();
    }
}

// Shadow maps asked for off the main thread get a texture object at once, but their GL objects
// stay unmade until the main thread processes the RHI's queue. Processing the queue once makes
// both maps.
TEST_F(LightShadowMapTest, ALightBuiltOnAWorkerGetsItsMapsWhenTheMainThreadDrainsTheQueue)
{
    GameObject* object = Create("Lamp");
    PointLightComponent* light = nullptr;
    // A level build adds components on a pool worker; GL objects can only be made on the main thread.
    std::thread worker([&] {
        light = object->AddComponent<PointLightComponent>();
        light->SetCastShadows(true);
    });
    // Joining ensures the light pointer is set and both maps are queued before the main thread
    // reads them.
    worker.join();

    const auto& map = light->GetLightInstance().GetStaticShadowMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->myResource, nullptr);
    EXPECT_EQ(map->myResource->GetGLName(), 0u) << "nothing is made off the GL thread";
    // Called on the main thread, this drains the creation queue and makes the GL objects of both
    // the static and the dynamic map.
    Rhi().ProcessResourceQueue();
    EXPECT_NE(map->myResource->GetGLName(), 0u);
    EXPECT_NE(light->GetLightInstance().GetDynamicShadowMap()->myResource->GetGLName(), 0u);
}
