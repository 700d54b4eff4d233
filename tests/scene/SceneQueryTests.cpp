/*
 * Tests a scene's ray, sweep and overlap queries against a physics world of static boxes. Each hit
 * must name the owners stored in the body's and shape's user data, and misses, filtered queries
 * and scenes without a world must leave their output as it was. The fixture creates boxes through
 * the scene's physics scene, keeps every body and shape it makes, and releases them when the test
 * ends. Untouched fills a hit with marker values that IsUntouched checks, so a test can tell
 * whether a query wrote to its output.
 */
#include <gtest/gtest.h>

#include <array>

#include "ScenePhysicsFixture.h"
#include "physics/Object.h"
#include "physics/QueryHit.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "scene/Scene.h"

namespace
{
using CommonUtilities::Vector3f;

// All bits set, so the mask admits every layer.
constexpr int kAllLayers = -1;

// Stand-ins for the physics components, which live above the scene library: what matters is
// that a hit names the owners the wrappers' user pointers hold.
struct Owners
{
    // A hit's actorComponent is compared with the address of this field, which AddBox stores as
    // the body's user data; the shape gets the address of myCollider.
    int myActorComponent = 0;
    int myCollider = 0;
};

// A scene with physics and a few static boxes (half extents 50 cm) in its world.
struct SceneQueryTest : SceneTest::PhysicsEngineFixture
{
    // Releases every shape and then every body that AddBox recorded, each through the address of
    // its stored pointer.
    ~SceneQueryTest() override
    {
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        for (physics::RigidStatic*& body : myBodies)
            physics::Object::Release(&body);
    }

    // Creates a static body at aPosition in the scene's physics world with one box of half extents
    // 50, so a box at the origin has its top face at y = 50. With null aOwners no user data is
    // set, and hits on it name no owners. ASSERT_TRUE returns from this void function on failure,
    // so a failed creation records nothing for the destructor.
    void AddBox(const Vector3f& aPosition, Owners* aOwners)
    {
        physics::RigidStaticDesc desc;
        desc.name = "Box";
        desc.position = aPosition;
        physics::RigidStatic* body = nullptr;
        ASSERT_TRUE(myScene.GetPhysicsScene()->CreateRigidStatic(body, desc));
        physics::ShapeDesc shapeDesc;
        shapeDesc.material = myPhysics.GetDefaultMaterial();
        shapeDesc.geometry = physics::Geometry::Box({50.0f, 50.0f, 50.0f});
        physics::Shape* shape = nullptr;
        ASSERT_TRUE(myPhysics.CreateShape(shape, shapeDesc));
        ASSERT_TRUE(body->AttachShape(shape));
        if (aOwners != nullptr)
        {
            body->SetUserData(&aOwners->myActorComponent);
            shape->SetUserData(&aOwners->myCollider);
        }
        myBodies.push_back(body);
        myShapes.push_back(shape);
    }

    // Marks what a query must not touch.
    static SceneQueryHit Untouched()
    {
        SceneQueryHit hit;
        hit.position = {1.0f, 2.0f, 3.0f};
        hit.normal = {4.0f, 5.0f, 6.0f};
        hit.hasPosition = true;
        return hit;
    }
    static bool IsUntouched(const SceneQueryHit& aHit)
    {
        // hasNormal must still be false, as Untouched leaves it, so a query that set the normal
        // flag is caught even though only the normal's x is compared.
        return aHit.actorComponent == nullptr && aHit.collider == nullptr && aHit.position.x == 1.0f &&
               aHit.position.y == 2.0f && aHit.position.z == 3.0f && aHit.normal.x == 4.0f && aHit.hasPosition &&
               !aHit.hasNormal;
    }

    Scene myScene;
    std::vector<physics::RigidStatic*> myBodies;
    std::vector<physics::Shape*> myShapes;
};

// Turns typed owner pointers into const void* so EXPECT_EQ can compare them with the int addresses
// in Owners.
const void* Address(const void* aPointer)
{
    return aPointer;
}
} // namespace

TEST_F(SceneQueryTest, ARayThatHitsNothingLeavesTheOutputAlone)
{
    AddBox({0.0f, 0.0f, 0.0f}, nullptr);
    SceneQueryHit hit = Untouched();
    // The ray starts 450 above the box top and points up, away from it.
    EXPECT_FALSE(myScene.Raycast({0.0f, 500.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1000.0f, hit, kAllLayers, nullptr));
    EXPECT_TRUE(IsUntouched(hit));
}

TEST_F(SceneQueryTest, AHitOnAStaticBodyNamesItsActorComponentAndCollider)
{
    Owners owners;
    AddBox({0.0f, 0.0f, 0.0f}, &owners);
    SceneQueryHit hit = Untouched();
    // Starting at y = 500 and going down, the ray meets the top face at y = 50 after 450 units,
    // inside the 1000 limit, with a normal of +Y.
    ASSERT_TRUE(myScene.Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, kAllLayers, nullptr));
    EXPECT_EQ(Address(hit.actorComponent), &owners.myActorComponent);
    EXPECT_EQ(Address(hit.collider), &owners.myCollider);
    EXPECT_TRUE(hit.hasPosition);
    EXPECT_TRUE(hit.hasNormal);
    EXPECT_NEAR(hit.position.y, 50.0f, 0.5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    SceneQueryHit single = Untouched();
    // A sphere of radius 10 swept down touches the box top when its centre is at y = 60, yet the
    // reported position is near 50, the contact point on the face.
    ASSERT_TRUE(myScene.SweepSingle(physics::Geometry::Sphere(10.0f), {0.0f, 500.0f, 0.0f}, Quaternion(),
                                    {0.0f, -1.0f, 0.0f}, 1000.0f, single, kAllLayers, false, nullptr));
    EXPECT_EQ(Address(single.collider), &owners.myCollider);
    EXPECT_NEAR(single.position.y, 50.0f, 0.5f);
}

TEST_F(SceneQueryTest, AWrapperWithoutAnOwnerGivesANullComponent)
{
    AddBox({0.0f, 0.0f, 0.0f}, nullptr);
    SceneQueryHit hit = Untouched();
    ASSERT_TRUE(myScene.Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, kAllLayers, nullptr));
    EXPECT_EQ(hit.actorComponent, nullptr);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_TRUE(hit.hasPosition);
}

TEST_F(SceneQueryTest, ASweepWithRoomForFourThatTouchesTwoFillsTwo)
{
    Owners near;
    Owners far;
    // The near faces sit at z = 250 and z = 550, both inside the 1000 sweep, so the sphere of
    // radius 20 moving along +Z touches both, the near one first.
    AddBox({0.0f, 0.0f, 300.0f}, &near);
    AddBox({0.0f, 0.0f, 600.0f}, &far);
    std::array<SceneQueryHit, 4> hits = {Untouched(), Untouched(), Untouched(), Untouched()};

    const std::size_t count =
        myScene.Sweep(physics::Geometry::Sphere(20.0f), {0.0f, 0.0f, 0.0f}, Quaternion(), {0.0f, 0.0f, 1.0f}, 1000.0f,
                      hits.data(), hits.size(), kAllLayers, false, &physics::LayerFilter);
    // Only two hits, so entries 2 and 3 keep the markers Untouched gave them.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(Address(hits[0].collider), &near.myCollider);
    EXPECT_EQ(Address(hits[1].collider), &far.myCollider);
    EXPECT_TRUE(hits[0].hasPosition);
    EXPECT_TRUE(IsUntouched(hits[2]));
    EXPECT_TRUE(IsUntouched(hits[3]));

    // With a null array and a capacity of 4, the sweep still returns the count of 2.
    EXPECT_EQ(myScene.Sweep(physics::Geometry::Sphere(20.0f), {0.0f, 0.0f, 0.0f}, Quaternion(), {0.0f, 0.0f, 1.0f},
                            1000.0f, nullptr, 4, kAllLayers, false, &physics::LayerFilter),
              2u)
        << "a null array only counts";
    // A capacity of 1 caps the result at 1 even though two boxes lie on the path.
    EXPECT_EQ(myScene.Sweep(physics::Geometry::Sphere(20.0f), {0.0f, 0.0f, 0.0f}, Quaternion(), {0.0f, 0.0f, 1.0f},
                            1000.0f, hits.data(), 1, kAllLayers, false, &physics::LayerFilter),
              1u);
}

TEST_F(SceneQueryTest, AnOverlapNamesTheOwnersAndAMissLeavesTheOutputAlone)
{
    Owners owners;
    AddBox({0.0f, 0.0f, 0.0f}, &owners);
    SceneOverlapHit hit;
    // The sphere's centre at y = 55 with radius 10 reaches down to y = 45, overlapping the box top
    // at 50.
    ASSERT_TRUE(
        myScene.Overlap(physics::Geometry::Sphere(10.0f), {0.0f, 55.0f, 0.0f}, Quaternion(), hit, kAllLayers, nullptr));
    EXPECT_EQ(Address(hit.actorComponent), &owners.myActorComponent);
    EXPECT_EQ(Address(hit.collider), &owners.myCollider);

    int marker = 0;
    SceneOverlapHit miss;
    // A non-null marker in collider shows that a miss leaves the output as it was.
    miss.collider = reinterpret_cast<ColliderComponent*>(&marker);
    EXPECT_FALSE(myScene.Overlap(physics::Geometry::Sphere(10.0f), {0.0f, 500.0f, 0.0f}, Quaternion(), miss, kAllLayers,
                                 nullptr));
    EXPECT_EQ(Address(miss.collider), &marker);
}

TEST_F(SceneQueryTest, TheMaskAndTheFilterReachThePhysicsWorld)
{
    Owners owners;
    AddBox({0.0f, 0.0f, 0.0f}, &owners);
    SceneQueryHit hit = Untouched();
    EXPECT_FALSE(myScene.Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, 0x02, nullptr))
        << "the box is on layer 1 only";
    const physics::QueryFilterFunction ignoreAll = [](std::uint32_t, physics::FilterData, physics::Shape*,
                                                      physics::Actor*) -> std::uint16_t { return 0; };
    // A filter that returns 0 rejects every candidate even though the mask admits all layers.
    EXPECT_FALSE(myScene.Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, kAllLayers, ignoreAll));
    EXPECT_TRUE(IsUntouched(hit));
}

TEST_F(SceneQueryTest, ASceneWithoutAWorldAnswersNothing)
{
    // Two scenes without a world: one built without physics, and one built after the engine's
    // physics engine was cleared. Every query on them must return false or 0 and leave the hit
    // unwritten.
    Scene withoutPhysics(false);
    EngineTestAccess::SetPhysicsEngine(myEngine.Get(), nullptr);
    Scene failed;
    for (Scene* scene : {&withoutPhysics, &failed})
    {
        SceneQueryHit hit = Untouched();
        EXPECT_FALSE(scene->Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, hit, kAllLayers, nullptr));
        EXPECT_FALSE(scene->SweepSingle(physics::Geometry::Sphere(10.0f), {}, Quaternion(), {0.0f, -1.0f, 0.0f},
                                        1000.0f, hit, kAllLayers, false, nullptr));
        EXPECT_EQ(scene->Sweep(physics::Geometry::Sphere(10.0f), {}, Quaternion(), {0.0f, -1.0f, 0.0f}, 1000.0f, &hit,
                               1, kAllLayers, false, nullptr),
                  0u);
        EXPECT_TRUE(IsUntouched(hit));
        SceneOverlapHit overlap;
        EXPECT_FALSE(scene->Overlap(physics::Geometry::Sphere(10.0f), {}, Quaternion(), overlap, kAllLayers, nullptr));
    }
}
