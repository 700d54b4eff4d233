/*
 * Checks the light components on an engine with a real offscreen RHI. The tests cover each type's
 * defaults and intensity scaling, how range and angles feed the spot projection, which values are
 * refused, and when a shadow-casting light invalidates its static map. Components are added
 * through the fixture's Create, and their light instance data is read at once. Frame submits the
 * lights to the fixture's render data, and the tests then inspect those copies.
 */
#include "RhiFrameTest.h"

#include "graphics/components/DirectionalLightComponent.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"

#include <cmath>
#include <numbers>

namespace
{
// On the offscreen RHI, so casting shadows makes real maps.
using LightComponentTest = ComponentTest::RhiFrameTest;
} // namespace

TEST_F(LightComponentTest, EachTypeStartsWithItsDefaultsAndScalesIntensityItsWay)
{
    // Held by reference into the component's instance, so it stays valid only while the "Sun"
    // object lives.
    const LightBufferData& directional =
        Create("Sun")->AddComponent<DirectionalLightComponent>()->GetLightInstance().GetData();
    EXPECT_EQ(directional.myLightType, static_cast<int>(LightType::Directional));
    EXPECT_EQ(directional.myColor, (CommonUtilities::Vector3<float>{0.0f, 1.0f, 0.0f}));

    // Point and spot defaults differ from the directional one in colour, and only these two carry
    // a range or cone angles.
    auto* point = Create("Point")->AddComponent<PointLightComponent>();
    EXPECT_EQ(point->GetLightInstance().GetType(), LightType::Point);
    EXPECT_EQ(point->GetLightInstance().GetData().myColor, (CommonUtilities::Vector3<float>{1.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(point->GetLightInstance().GetData().myRange, 1000.0f);

    auto* spot = Create("Spot")->AddComponent<SpotLightComponent>();
    EXPECT_EQ(spot->GetLightInstance().GetType(), LightType::Spot);
    EXPECT_NEAR(spot->GetLightInstance().GetData().mySpotAngle, 0.261799f, 1e-6f);
    EXPECT_NEAR(spot->GetLightInstance().GetData().myConeAngle, 0.785398f, 1e-6f);

    auto* sun = Create("Sun2")->AddComponent<DirectionalLightComponent>();
    // The same value of 1.5 is given to all three types to show the scaling. Directional keeps it
    // as given, while point and spot store it multiplied by 10000, so 1.5 becomes 15000.
    sun->SetIntensity(1.5f);
    point->SetIntensity(1.5f);
    spot->SetIntensity(1.5f);
    EXPECT_FLOAT_EQ(sun->GetLightInstance().GetData().myIntensity, 1.5f);
    EXPECT_FLOAT_EQ(point->GetLightInstance().GetData().myIntensity, 15000.0f);
    EXPECT_FLOAT_EQ(spot->GetLightInstance().GetData().myIntensity, 15000.0f);
}

TEST_F(LightComponentTest, SpotProjectionFollowsOuterAngleAndRangeButNotInnerAngle)
{
    // With an outer angle of pi/4 and a range of 1000, the x and y scales come out at 1. The depth
    // terms are range/(range-1) and its negative, 1000/999 and -1000/999, with 1 in (2,3) and 0 in
    // (3,3).
    auto* spot = Create("Spot")->AddComponent<SpotLightComponent>();
    spot->SetRange(1000.0f);
    spot->SetOuterAngle(std::numbers::pi_v<float> / 4.0f);
    // A reference, not a copy: the checks after SetRange(2000) read the updated matrix through it.
    const auto& projection = spot->GetLightInstance().GetData().myProjection;
    EXPECT_NEAR(projection(0, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(projection(1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(projection(2, 2), 1000.0f / 999.0f, 1e-5f);
    EXPECT_NEAR(projection(3, 2), -1000.0f / 999.0f, 1e-3f);
    EXPECT_FLOAT_EQ(projection(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(projection(3, 3), 0.0f);

    // Copied by value, so it keeps the matrix from before the inner-angle change for comparison.
    const auto before = projection;
    // The inner angle only sets mySpotAngle; the projection is built from the outer angle and
    // range alone.
    spot->SetInnerAngle(0.1f);
    EXPECT_EQ(spot->GetLightInstance().GetData().myProjection.myData, before.myData);
    EXPECT_FLOAT_EQ(spot->GetLightInstance().GetData().mySpotAngle, 0.1f);

    // Doubling the range changes only the depth terms, which become 2000/1999, while the x scale
    // stays 1.
    spot->SetRange(2000.0f);
    EXPECT_NEAR(projection(2, 2), 2000.0f / 1999.0f, 1e-5f);
    EXPECT_NEAR(projection(0, 0), 1.0f, 1e-5f);

    // A point light's range does not rebuild its projection; only the stored range changes.
    auto* point = Create("Point")->AddComponent<PointLightComponent>();
    const LightBufferData pointBefore = point->GetLightInstance().GetData();
    point->SetRange(300.0f);
    EXPECT_FLOAT_EQ(point->GetLightInstance().GetData().myRange, 300.0f);
    EXPECT_EQ(point->GetLightInstance().GetData().myProjection.myData, pointBefore.myProjection.myData);
}

TEST_F(LightComponentTest, ANonFiniteSpotProjectionIsRefusedAndTheLightKept)
{
    auto* spot = Create("Spot")->AddComponent<SpotLightComponent>();
    spot->SetOuterAngle(0.5f);
    // A full copy of the state after the last accepted setting, so later refusals can be compared
    // against it.
    const LightBufferData before = spot->GetLightInstance().GetData();
    // Each of these ranges is refused, and none of them changes the range or the projection.
    for (float range : {1.0f, 0.5f, -10.0f})
        spot->SetRange(range);
    // Each of these outer angles is refused as well, so the cone angle stays at 0.5.
    for (float angle : {0.0f, -0.2f, std::numbers::pi_v<float> / 2.0f, 3.0f})
        spot->SetOuterAngle(angle);
    const LightBufferData& after = spot->GetLightInstance().GetData();
    EXPECT_EQ(after.myProjection.myData, before.myProjection.myData);
    EXPECT_FLOAT_EQ(after.myRange, before.myRange);
    EXPECT_FLOAT_EQ(after.myConeAngle, before.myConeAngle);
    for (float value : after.myProjection.myData)
        EXPECT_TRUE(std::isfinite(value));
}

// The light's world matrix is compared frame by frame. A move of 0.00005 along x counts as no
// move, while a move of 0.001 clears the static map's valid flag and records the new matrix.
TEST_F(LightComponentTest, OnlyAShadowCasterThatReallyMovedClearsItsStaticMap)
{
    GameObject* object = Create("Caster");
    auto* light = object->AddComponent<PointLightComponent>();
    // Turning shadows on makes the maps at once, because the fixture runs on the RHI.
    light->SetCastShadows(true);
    ASSERT_TRUE(light->GetLightInstance().GetCastShadows());
    ASSERT_NE(light->GetLightInstance().GetStaticShadowMap(), nullptr);
    EXPECT_NE(light->GetLightInstance().GetStaticShadowMap()->myResource, nullptr);
    // The first frame submits the caster's copy, which is the only light in the list.
    Frame();
    ASSERT_EQ(myRenderData.GetLights().myItems.size(), 1u);
    // The copy shares the flag: what the shadow pass records is seen by the component.
    myRenderData.GetLights().myItems[0].SetStaticShadowMapValid(true);
    EXPECT_TRUE(light->GetLightInstance().GetStaticShadowMapValid());

    // This move is below the threshold, so the flag stays set and the map is kept.
    object->GetTransform().SetPosition(0.00005f, 0.0f, 0.0f);
    Frame();
    EXPECT_TRUE(light->GetLightInstance().GetStaticShadowMapValid());

    // This move counts, so the component clears the flag during its update.
    object->GetTransform().SetPosition(0.001f, 0.0f, 0.0f);
    Frame();
    EXPECT_FALSE(light->GetLightInstance().GetStaticShadowMapValid());
    EXPECT_FLOAT_EQ(light->GetLastWorldMatrix()(3, 0), 0.001f);
    light->GetLightInstance().GetStaticShadowMapValid();
    // The renderer sets the flag again through the new frame's copy. Since the light has not moved
    // since, the next frame keeps it set.
    myRenderData.GetLights().myItems[0].SetStaticShadowMapValid(true);
    Frame();
    EXPECT_TRUE(light->GetLightInstance().GetStaticShadowMapValid());
    EXPECT_FLOAT_EQ(myRenderData.GetLights().myItems[0].GetData().myPosition.x, 0.001f);

    // A second light that does not cast shadows, added to check that it skips the move tracking.
    GameObject* other = Create("NoShadows");
    auto* plain = other->AddComponent<PointLightComponent>();
    Frame();
    other->GetTransform().SetPosition(500.0f, 0.0f, 0.0f);
    Frame();
    // Its last world matrix is not updated when it moves, yet its submitted position still follows
    // the owner to 500.
    EXPECT_FLOAT_EQ(plain->GetLastWorldMatrix()(3, 0), 0.0f);
    // The caster's copy is first and this light's copy second, matching the order the objects were
    // created in.
    ASSERT_EQ(myRenderData.GetLights().myItems.size(), 2u);
    EXPECT_FLOAT_EQ(myRenderData.GetLights().myItems[1].GetData().myPosition.x, 500.0f);
}
