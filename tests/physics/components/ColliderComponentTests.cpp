/*
 * Tests the collider components that wrap a physics shape. They check which geometry, filter and
 * material defaults each kind starts with, and where its shape sits in the frame of the actor that
 * owns it. They also check how the size, trigger, layer and mask setters reach the shape, and how
 * the shape attaches to the nearest actor component up the transform hierarchy and detaches from
 * it. Each test builds objects through the shared fixture, runs Frame or Frames so the components
 * start and place their shapes, then reads the shape description or casts rays into the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PhysicsComponentsTestSupport.h"
#include "physics/QueryHit.h"
#include "physics/RigidDynamic.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/ControllerCapsuleColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "physics/components/SphereColliderComponent.h"

using PhysicsComponentsTest::Fixture;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
using ColliderComponentTest = Fixture;

// Rotates a vector by the product q·p·q*, with the vector held as a quaternion whose w is zero.
// The result is a pure rotation only when aRotation is a unit quaternion; otherwise the vector is
// also scaled by its squared norm.
Vector3f Rotate(const Quaternion& aRotation, const Vector3f& aVector)
{
    const Quaternion p(0.0f, aVector.x, aVector.y, aVector.z);
    const Quaternion r = aRotation * p * aRotation.GetConjugate();
    return {r.x, r.y, r.z};
}

// Compares each axis on its own rather than by distance, so a tolerance of 0 demands exact
// equality on every component.
bool Near(const Vector3f& aA, const Vector3f& aB, float aTolerance)
{
    return std::abs(aA.x - aB.x) <= aTolerance && std::abs(aA.y - aB.y) <= aTolerance &&
           std::abs(aA.z - aB.z) <= aTolerance;
}

// The static_cast is valid only for components whose actor is a RigidDynamic, and the tests pass
// only RigidDynamicComponent here.
physics::RigidDynamic* Body(PhysicsActorComponent* aComponent)
{
    return static_cast<physics::RigidDynamic*>(aComponent->GetActor());
}
} // namespace

TEST_F(ColliderComponentTest, EachKindStartsWithItsDefaultShape)
{
    GameObject* object = Create("Shapes");
    auto* box = object->AddComponent<BoxColliderComponent>();
    auto* sphere = object->AddComponent<SphereColliderComponent>();
    auto* capsule = object->AddComponent<CapsuleColliderComponent>();
    struct Expected
    {
        ColliderComponent* collider;
        const char* name;
        std::uint16_t kind;
    };
    // All three kinds share the same name-independent defaults, so one loop checks flags, layer,
    // mask and material, and only the name and geometry kind differ per entry.
    for (const Expected& e :
         {Expected{box, "Box", physics::GeometryKind::Box}, Expected{sphere, "Sphere", physics::GeometryKind::Sphere},
          Expected{capsule, "Capsule", physics::GeometryKind::Capsule}})
    {
        SCOPED_TRACE(e.name);
        ASSERT_NE(e.collider->GetShape(), nullptr);
        const physics::ShapeDesc& desc = e.collider->GetShape()->GetDesc();
        EXPECT_EQ(desc.name, e.name);
        EXPECT_EQ(desc.geometry.kind, e.kind);
        EXPECT_EQ(desc.flags, 11);
        EXPECT_EQ(desc.layer, 1u);
        EXPECT_EQ(desc.mask, 0xffffffffu);
        EXPECT_EQ(desc.material, myPhysics.GetDefaultMaterial());
        // The shape's user data points back at its collider, which lets a raycast hit be mapped to
        // its component, and the collider holds the only reference.
        EXPECT_EQ(e.collider->GetShape()->GetUserData(), e.collider);
        EXPECT_EQ(e.collider->GetShape()->GetReferenceCount(), 1);
        EXPECT_EQ(e.collider->GetLayer(), 1u);
    }
    EXPECT_TRUE(Near(box->GetShape()->GetDesc().geometry.halfExtents, {50.0f, 50.0f, 50.0f}, 0.0f));
    EXPECT_EQ(sphere->GetRadius(), 100.0f);
    EXPECT_EQ(capsule->GetRadius(), 25.0f);
    EXPECT_EQ(capsule->GetHalfHeight(), 50.0f);
    // A turn of 90 degrees about z has w = z = sqrt(0.5) ≈ 0.7071; it carries the capsule's x axis
    // onto y, so a default capsule stands upright.
    EXPECT_NEAR(capsule->GetRotation().w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(capsule->GetRotation().z, std::sqrt(0.5f), 1e-6f);
}

TEST_F(ColliderComponentTest, ShapesArePlacedInTheActorsFrame)
{
    // A capsule at the actor's root stands along y, 150 high.
    GameObject* root = Create("Root");
    auto* rootBody = root->AddComponent<RigidDynamicComponent>();
    rootBody->SetKinematic(true);
    auto* capsule = root->AddComponent<CapsuleColliderComponent>();

    // A box on a child at (0, 100, 0) under scale 2: (0, 200, 0), extents unscaled.
    GameObject* scaled = Create("Scaled");
    scaled->GetTransform().SetScale({2.0f, 2.0f, 2.0f});
    scaled->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    GameObject* child = Create("Child");
    child->GetTransform().SetParent(&scaled->GetTransform());
    child->GetTransform().SetLocalPosition({0.0f, 100.0f, 0.0f});
    auto* childBox = child->AddComponent<BoxColliderComponent>();

    // A grandchild belongs to its grandparent's actor; its own object's actor component wins.
    GameObject* grandchild = Create("Grandchild");
    grandchild->GetTransform().SetParent(&child->GetTransform());
    auto* grandchildBox = grandchild->AddComponent<BoxColliderComponent>();
    auto* ownBody = grandchild->AddComponent<RigidDynamicComponent>();
    // The placement and attachment checks below are read after one frame has run.
    Frame();

    EXPECT_TRUE(Near(capsule->GetShape()->GetDesc().localPosition, {0.0f, 0.0f, 0.0f}, 1e-4f));
    EXPECT_TRUE(
        Near(Rotate(capsule->GetShape()->GetDesc().localRotation, {1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f}, 1e-5f));
    physics::QueryHit hit;
    ASSERT_TRUE(World()->Raycast({0.0f, 200.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 500.0f, &hit, 0xffffffffu, nullptr));
    // The capsule's top is at 50 + 25 = 75, its half height plus its radius, so a ray cast down
    // from y = 200 meets it there first.
    EXPECT_NEAR(hit.position.y, 75.0f, 0.5f);
    EXPECT_EQ(hit.shape->GetUserData(), static_cast<ColliderComponent*>(capsule));

    // The child has no actor component of its own, so its collider is found on the parent.
    EXPECT_EQ(childBox->GetPhysicsActorComponent(), scaled->GetComponent<PhysicsActorComponent>());
    EXPECT_TRUE(Near(childBox->GetShape()->GetDesc().localPosition, {0.0f, 200.0f, 0.0f}, 1e-3f));
    EXPECT_TRUE(Near(childBox->GetShape()->GetDesc().geometry.halfExtents, {50.0f, 50.0f, 50.0f}, 0.0f));
    EXPECT_EQ(grandchildBox->GetPhysicsActorComponent(), ownBody);
    // Only the grandchild's box is recorded on its own body, not the scaled ancestor's child box.
    EXPECT_EQ(ownBody->GetColliders(), std::vector<ColliderComponent*>{grandchildBox});
}

TEST_F(ColliderComponentTest, AGrandparentsActorOwnsTheShape)
{
    GameObject* top = Create("Top");
    auto* body = top->AddComponent<RigidDynamicComponent>();
    body->SetKinematic(true);
    GameObject* middle = Create("Middle");
    middle->GetTransform().SetParent(&top->GetTransform());
    GameObject* bottom = Create("Bottom");
    bottom->GetTransform().SetParent(&middle->GetTransform());
    auto* box = bottom->AddComponent<BoxColliderComponent>();
    Frame();
    EXPECT_EQ(box->GetPhysicsActorComponent(), body);
    EXPECT_TRUE(Body(body)->HasShape(box->GetShape()));
}

TEST_F(ColliderComponentTest, ACapsuleOnAChildTurnedAboutXLiesAlongTheActorsZ)
{
    GameObject* parent = Create("Parent");
    parent->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    GameObject* child = Create("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    const float half = std::sqrt(0.5f);
    // With w first, (sqrt(0.5), sqrt(0.5), 0, 0) is 90 degrees about x. Added to the capsule's own
    // x-to-y turn, this moves its axis from y to ±z in the parent's frame. Only the absolute value
    // is checked, since the sign depends on the direction of the turn.
    child->GetTransform().SetLocalRotation(Quaternion(half, half, 0.0f, 0.0f));
    auto* capsule = child->AddComponent<CapsuleColliderComponent>();
    Frame();
    const Vector3f axis = Rotate(capsule->GetShape()->GetDesc().localRotation, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(std::abs(axis.z), 1.0f, 1e-5f);
}

TEST_F(ColliderComponentTest, SettersKeepTheOtherValueAndRefuseInvalidSizes)
{
    GameObject* object = Create("Sizes");
    auto* capsule = object->AddComponent<CapsuleColliderComponent>();
    capsule->SetRadius(40.0f);
    EXPECT_EQ(capsule->GetShape()->GetDesc().geometry.radius, 40.0f);
    EXPECT_EQ(capsule->GetShape()->GetDesc().geometry.halfHeight, 50.0f);
    capsule->SetHalfHeight(0.0f); // a sphere-like capsule is allowed
    EXPECT_EQ(capsule->GetShape()->GetDesc().geometry.radius, 40.0f);
    EXPECT_EQ(capsule->GetShape()->GetDesc().geometry.halfHeight, 0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Zero, negative, NaN and infinite values are each passed and each must be ignored, leaving
    // the last valid values. Zero is refused for a radius but was accepted above for a half
    // height.
    for (float bad : {0.0f, -1.0f, nan, inf})
        capsule->SetRadius(bad);
    for (float bad : {-1.0f, nan, inf})
        capsule->SetHalfHeight(bad);
    EXPECT_EQ(capsule->GetRadius(), 40.0f);
    EXPECT_EQ(capsule->GetHalfHeight(), 0.0f);
    EXPECT_EQ(capsule->GetShape()->GetDesc().geometry.radius, 40.0f);

    auto* sphere = object->AddComponent<SphereColliderComponent>();
    sphere->SetRadius(30.0f);
    EXPECT_EQ(sphere->GetRadius(), 30.0f);
    for (float bad : {0.0f, -5.0f, nan, inf})
        sphere->SetRadius(bad);
    EXPECT_EQ(sphere->GetRadius(), 30.0f);

    auto* box = object->AddComponent<BoxColliderComponent>();
    box->SetHalfExtents({10.0f, 20.0f, 30.0f});
    // A single zero or NaN component refuses the whole vector, not just that axis, so the earlier
    // (10, 20, 30) remains.
    box->SetHalfExtents({10.0f, 0.0f, 30.0f});
    box->SetHalfExtents({nan, 1.0f, 1.0f});
    EXPECT_TRUE(Near(box->GetShape()->GetDesc().geometry.halfExtents, {10.0f, 20.0f, 30.0f}, 0.0f));
}

TEST_F(ColliderComponentTest, ATriggerColliderIsATriggerShape)
{
    auto* box = Create("Trigger")->AddComponent<BoxColliderComponent>();
    box->SetTrigger(true);
    // Trigger and simulation flags move in opposite directions, and the check covers both ways of
    // toggling.
    EXPECT_TRUE(box->GetShape()->IsTrigger());
    EXPECT_FALSE(box->GetShape()->IsSimulationShape());
    box->SetTrigger(false);
    EXPECT_FALSE(box->GetShape()->IsTrigger());
    EXPECT_TRUE(box->GetShape()->IsSimulationShape());
    // Layer and mask are set independently; the mask is read back from the shape description
    // rather than the component.
    box->SetLayer(4);
    box->SetMask(6);
    EXPECT_EQ(box->GetLayer(), 4u);
    EXPECT_EQ(box->GetShape()->GetDesc().mask, 6u);
}

TEST_F(ColliderComponentTest, EitherStartOrderAttachesTheShape)
{
    GameObject* first = Create("ColliderFirst");
    // The collider is added before its actor component, yet the shape must still be attached after
    // one frame.
    auto* box = first->AddComponent<BoxColliderComponent>();
    auto* body = first->AddComponent<RigidDynamicComponent>();
    Frame();
    EXPECT_TRUE(Body(body)->HasShape(box->GetShape()));
    // The mass is read only after the box is attached to the body.
    EXPECT_FLOAT_EQ(Body(body)->GetMass(), 1.0e6f);
}

TEST_F(ColliderComponentTest, RecordsAreKeptByTheActorComponent)
{
    GameObject* object = Create("Records");
    auto* body = object->AddComponent<RigidStaticComponent>();
    auto* box = object->AddComponent<BoxColliderComponent>();
    Frame();
    auto* actor = static_cast<physics::RigidActor*>(body->GetActor());
    // AddCollider refuses null, and RemoveCollider refuses a collider that was never recorded,
    // each returning false.
    EXPECT_FALSE(body->AddCollider(nullptr));
    auto* stranger = Create("Stranger")->AddComponent<BoxColliderComponent>();
    EXPECT_FALSE(body->RemoveCollider(stranger));
    EXPECT_TRUE(actor->HasShape(box->GetShape()));

    // Recorded twice: both entries go, the shape is detached once.
    EXPECT_FALSE(body->AddCollider(box)); // recorded, but the shape is attached already
    // The two entries are the one made when the collider started and the manual one added above.
    EXPECT_EQ(body->GetColliders().size(), 2u);
    EXPECT_TRUE(body->RemoveCollider(box));
    EXPECT_TRUE(body->GetColliders().empty());
    EXPECT_FALSE(actor->HasShape(box->GetShape()));
    // A second removal finds no entry left and returns false.
    EXPECT_FALSE(body->RemoveCollider(box));
}

TEST_F(ColliderComponentTest, OnDestroyDetachesSoARayMisses)
{
    GameObject* object = Create("Wall");
    object->AddComponent<RigidStaticComponent>();
    auto* box = object->AddComponent<BoxColliderComponent>();
    Frame();
    // A null hit pointer is passed because only whether anything was hit matters here.
    EXPECT_TRUE(World()->Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, nullptr, 0xffffffffu, nullptr));
    box->Destroy();
    // The frame after Destroy lets the destruction run before the second ray is cast.
    Frame();
    EXPECT_FALSE(World()->Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, nullptr, 0xffffffffu, nullptr));
}

TEST_F(ColliderComponentTest, WithoutAnActorComponentOrAShapeAColliderStaysInert)
{
    GameObject* object = Create("Loose");
    auto* box = object->AddComponent<BoxColliderComponent>();
    // Two frames give the collider time to look for an actor component and find none.
    Frames(2);
    EXPECT_EQ(box->GetPhysicsActorComponent(), nullptr);
    EXPECT_FALSE(World()->Raycast({0.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, nullptr, 0xffffffffu, nullptr));
    // A later actor component is found, since a miss is not stored.
    auto* body = object->AddComponent<RigidStaticComponent>();
    EXPECT_EQ(box->GetPhysicsActorComponent(), body);

    GameObject* empty = Create("Empty");
    empty->AddComponent<RigidStaticComponent>();
    // A bare ColliderComponent never makes a shape, so frames and destruction must cope with a
    // null shape.
    auto* bare = empty->AddComponent<ColliderComponent>();
    EXPECT_NO_THROW(Frames(2));
    EXPECT_EQ(bare->GetShape(), nullptr);
    EXPECT_NO_THROW(empty->Destroy());
}

TEST_F(ColliderComponentTest, TheControllerCapsuleWrapsAShapeItDidNotMake)
{
    physics::Shape* shape = nullptr;
    physics::ShapeDesc desc;
    desc.material = myPhysics.GetDefaultMaterial();
    desc.geometry = physics::Geometry::Capsule(30.0f, 60.0f);
    ASSERT_TRUE(myPhysics.CreateShape(shape, desc));
    {
        // Built directly around an existing shape rather than through AddComponent. Wrapping the
        // shape raises its count from 1 to 2 and sets its user data to this collider; leaving the
        // scope drops the count back to 1.
        ControllerCapsuleColliderComponent collider(shape, Quaternion(0.0f, 0.0f, 1.0f, 0.0f));
        EXPECT_EQ(collider.GetShape(), shape);
        EXPECT_EQ(shape->GetReferenceCount(), 2);
        EXPECT_EQ(shape->GetUserData(), static_cast<ColliderComponent*>(&collider));
        EXPECT_EQ(collider.GetRotation().y, 1.0f);
    }
    EXPECT_EQ(shape->GetReferenceCount(), 1);
    // The test's own reference is released last, after the collider has given up its reference.
    physics::Object::Release(&shape);
}
