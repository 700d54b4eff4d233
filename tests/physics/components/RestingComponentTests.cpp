// Level geometry rests between steps: these check that a resting static body or collider still
// follows every move and hears every event, as one that is called each step does.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsComponentsTestSupport.h"
#include "physics/EventIds.h"
#include "physics/RigidActor.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"

using PhysicsComponentsTest::Fixture;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
// Compares each axis on its own against the tolerance, so it is a box test and not a distance
// test.
bool Near(const Vector3f& aA, const Vector3f& aB, float aTolerance = 0.01f)
{
    return std::abs(aA.x - aB.x) <= aTolerance && std::abs(aA.y - aB.y) <= aTolerance &&
           std::abs(aA.z - aB.z) <= aTolerance;
}

// Counts the collision enters and exits one actor component re-posts; it lives on an object of its
// own, so that the watched object can rest.
class EnterExitCounter : public Component
{
public:
    // Listens on the component's own event manager, where it re-posts its actor's events, not on
    // the global one.
    void Listen(PhysicsActorComponent& aComponent)
    {
        myListener.SetEventManager(&aComponent.GetEventManager());
        myListener.Subscribe(physics::EventIds::CollisionEnter);
        myListener.Subscribe(physics::EventIds::CollisionExit);
    }
    // Drains once per frame, after the physics update, and adds each enter or exit to its tally.
    void PostPhysicsUpdate() override
    {
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
            (event.myId == physics::EventIds::CollisionEnter ? myEnters : myExits) += 1;
    }
    CommonUtilities::TEventListener myListener;
    int myEnters = 0;
    int myExits = 0;
};

struct RestingComponentTest : Fixture
{
    // A static box of level geometry, its collider on the same object.
    RigidStaticComponent* Block(const char* aName, const Vector3f& aPosition, const Vector3f& aHalf)
    {
        GameObject* object = Create(aName);
        object->GetTransform().SetPosition(aPosition);
        auto* body = object->AddComponent<RigidStaticComponent>();
        object->AddComponent<BoxColliderComponent>()->SetHalfExtents(aHalf);
        return body;
    }
    // The component's actor is a physics::RigidActor here, so the cast exposes the actor's own
    // position.
    static Vector3f ActorPosition(PhysicsActorComponent* aComponent)
    {
        return static_cast<physics::RigidActor*>(aComponent->GetActor())->GetPosition();
    }
};
} // namespace

TEST_F(RestingComponentTest, LevelGeometryRestsAndIsPushedWhenItOrItsParentMoves)
{
    GameObject* room = Create("Room");
    RigidStaticComponent* block = Block("Block", {100.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    GameObject* object = block->GetOwner();
    // Parents the block to the room while keeping its world position at x = 100.
    object->GetTransform().SetParentKeepGlobal(&room->GetTransform());
    // Two frames with nothing changing are enough for the body and its collider to rest.
    Frames(2);
    EXPECT_TRUE(block->IsResting());
    EXPECT_TRUE(object->GetComponent<BoxColliderComponent>()->IsResting());
    EXPECT_FALSE(object->IsFixedStepAwake());
    EXPECT_TRUE(Near(ActorPosition(block), {100.0f, 0.0f, 0.0f}));

    // A move of a resting object is still pushed to the actor within the next frame.
    object->GetTransform().SetPosition(200.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_TRUE(Near(ActorPosition(block), {200.0f, 0.0f, 0.0f}));
    Frame();
    // With no further change it goes back to rest after one more frame.
    EXPECT_FALSE(object->IsFixedStepAwake());

    // Moving only the parent also moves the child. Its world pose becomes (200, 50, 0), and that
    // pose reaches the actor even though the child itself rested.
    room->GetTransform().SetPosition(0.0f, 50.0f, 0.0f);
    Frame();
    EXPECT_TRUE(Near(ActorPosition(block), {200.0f, 50.0f, 0.0f}));
    // Resting, a ray still finds it where it now is.
    Frame();
    EXPECT_FALSE(object->IsFixedStepAwake());
    physics::QueryHit hit;
    // Casts straight down from y = 500 over 1000 cm with every filter bit set and no filter
    // callback.
    ASSERT_TRUE(World()->Raycast({200.0f, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1000.0f, &hit, 0xffffffffu, nullptr));
    // The block's top is its centre y of 50 plus its half extent of 10, so the hit is at about y =
    // 60.
    EXPECT_NEAR(hit.position.y, 60.0f, 0.5f);
}

TEST_F(RestingComponentTest, ARestingFloorHearsABoxThatLandsLaterAndItsLeaving)
{
    // Centre y = -50 with half extent 50 puts the floor's top at y = 0.
    RigidStaticComponent* floor = Block("Floor", {0.0f, -50.0f, 0.0f}, {1000.0f, 50.0f, 1000.0f});
    // The counter sits on an object of its own. If it were on the floor's object, its per-frame
    // hook would stop the floor from resting.
    auto* counter = Create("Counter")->AddComponent<EnterExitCounter>();
    counter->Listen(*floor);
    Frames(3);
    ASSERT_TRUE(floor->IsResting());

    GameObject* crate = Create("Crate");
    // With half extent 25, the crate's bottom starts at y = 35, 35 cm above the floor.
    crate->GetTransform().SetPosition(0.0f, 60.0f, 0.0f);
    auto* body = crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>()->SetHalfExtents({25.0f, 25.0f, 25.0f});
    // Falls for at most 30 frames, stopping once an enter has been counted.
    for (int i = 0; i < 30 && counter->myEnters == 0; ++i)
        Frame();
    EXPECT_EQ(counter->myEnters, 1);

    // Made kinematic first so it stays up at y = 500 instead of falling back onto the floor.
    body->SetKinematic(true);
    crate->GetTransform().SetPosition(0.0f, 500.0f, 0.0f);
    Frames(3);
    EXPECT_EQ(counter->myExits, 1);
    // Hearing the enter and the exit did not keep the floor awake.
    EXPECT_TRUE(floor->IsResting());
}

TEST_F(RestingComponentTest, ARestingColliderOnAChildIsPlacedAgainWhenTheChildMovesOrTakesANewShape)
{
    GameObject* root = Create("Root");
    // The child has no body of its own, so its collider is expected to attach to the root's static
    // actor, placed at the child's pose relative to it.
    root->AddComponent<RigidStaticComponent>();
    GameObject* child = Create("Child");
    child->GetTransform().SetParent(&root->GetTransform());
    child->GetTransform().SetLocalPosition({0.0f, 100.0f, 0.0f});
    auto* box = child->AddComponent<BoxColliderComponent>();
    Frames(2);
    ASSERT_TRUE(box->IsResting());
    // The shape's local position is the child's offset from the root, (0, 100, 0).
    EXPECT_TRUE(Near(box->GetShape()->GetDesc().localPosition, {0.0f, 100.0f, 0.0f}));

    child->GetTransform().SetLocalPosition({30.0f, 100.0f, 0.0f});
    Frame();
    // Moving the child moves the shape on the root's actor within one frame.
    EXPECT_TRUE(Near(box->GetShape()->GetDesc().localPosition, {30.0f, 100.0f, 0.0f}));
    Frame();
    ASSERT_TRUE(box->IsResting());

    physics::ShapeDesc desc;
    desc.material = myPhysics.GetDefaultMaterial();
    desc.geometry = physics::Geometry::Box({5.0f, 5.0f, 5.0f});
    physics::Shape* shape = nullptr;
    // Builds a 5 cm box with the engine's default material to hand to the collider.
    ASSERT_TRUE(myPhysics.CreateShape(shape, desc));
    box->SetShape(shape);
    // The test releases its own reference after handing the shape over. The collider goes on using
    // the shape below.
    physics::Object::Release(&shape);
    // Taking a new shape wakes the collider immediately, before any frame.
    EXPECT_FALSE(box->IsResting());
    Frame();
    // The new shape is placed at the child's current offset, not at the origin.
    EXPECT_TRUE(Near(box->GetShape()->GetDesc().localPosition, {30.0f, 100.0f, 0.0f}));
}

TEST_F(RestingComponentTest, AnActorThatOutlivesItsComponentNoLongerWakesIt)
{
    RigidStaticComponent* block = Block("Block", {}, {10.0f, 10.0f, 10.0f});
    physics::Actor* actor = block->GetActor();
    // An extra reference keeps the actor alive after its component is destroyed.
    actor->AddReference();
    Frames(2);
    block->GetOwner()->Destroy();
    Frame();
    // Destroying the component clears the actor's user data, so the actor no longer points back at
    // freed memory.
    EXPECT_EQ(actor->GetUserData(), nullptr);
    // The component is gone; an event for its actor must not reach it (AddressSanitizer checks).
    actor->GetEventManager().QueueEvent(physics::EventIds::CollisionEnter);
    EXPECT_TRUE(actor->GetEventManager().HasQueuedEvents());
    actor->DispatchEvents();
    EXPECT_FALSE(actor->GetEventManager().HasQueuedEvents());
    // Drops the test's extra reference taken above.
    physics::Object::Release(&actor);
}
