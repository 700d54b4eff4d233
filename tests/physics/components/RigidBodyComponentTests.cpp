/*
 * Exercises RigidDynamicComponent and RigidStaticComponent: how their actors are created and
 * placed, how colliders change mass, when the owner's pose is pushed to the actor and how
 * kinematic moves are taken, and how simulated bodies fall and are extrapolated between fixed
 * steps. The fixture advances frames of a hair over 1/30 s, so most frames run exactly one step.
 * EventRecorder subscribes to a component's own event manager, where the component re-posts its
 * actor's collision, trigger and contact events. It drains them in its PostPhysicsUpdate, so what
 * it sees in a frame depends on where it sits relative to the body among the owner's components.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsComponentsTestSupport.h"
#include "physics/EventIds.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"

using PhysicsComponentsTest::Fixture;
using Vector3f = CommonUtilities::Vector3f;

namespace
{
struct RigidBodyComponentTest : Fixture
{
    // The actor of a RigidDynamicComponent is a physics::RigidDynamic, so the cast exposes mass,
    // velocity and pose.
    physics::RigidDynamic* Body(RigidDynamicComponent* aComponent)
    {
        return static_cast<physics::RigidDynamic*>(aComponent->GetActor());
    }
    // A static floor whose top is at y = 0.
    RigidStaticComponent* Floor()
    {
        GameObject* floor = Create("Floor");
        floor->GetTransform().SetPosition(0.0f, -50.0f, 0.0f);
        auto* component = floor->AddComponent<RigidStaticComponent>();
        floor->AddComponent<BoxColliderComponent>()->SetHalfExtents({1000.0f, 50.0f, 1000.0f});
        return component;
    }
};

// Hears the five re-posted events of one actor component, in the order they come.
class EventRecorder : public Component
{
public:
    // Subscribes to the five ids a component re-posts: collision enter and exit, trigger enter and
    // exit, and contact point.
    void Listen(PhysicsActorComponent& aComponent)
    {
        myListener.SetEventManager(&aComponent.GetEventManager());
        for (auto id :
             {physics::EventIds::CollisionEnter, physics::EventIds::CollisionExit, physics::EventIds::TriggerEnter,
              physics::EventIds::TriggerExit, physics::EventIds::ContactPoint})
            myListener.Subscribe(id);
    }
    // Records every id in arrival order, then sorts the payload by its exact type. A payload that
    // matches none of the five types shows up only in myIds.
    void Drain()
    {
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
        {
            myIds.push_back(event.myId.myHash);
            // The pointer form of any_cast returns null on a type mismatch instead of throwing, so
            // each payload falls into at most one list.
            if (const auto* enter = std::any_cast<PhysicsActorComponent::EventCollisionEnter>(&event.myPayload))
                myEnters.push_back(*enter);
            if (const auto* exit = std::any_cast<PhysicsActorComponent::EventCollisionExit>(&event.myPayload))
                myExits.push_back(*exit);
            if (const auto* point = std::any_cast<PhysicsActorComponent::EventContactPoint>(&event.myPayload))
                myPoints.push_back(*point);
            if (const auto* enter = std::any_cast<PhysicsActorComponent::EventTriggerEnter>(&event.myPayload))
                myTriggers.push_back(*enter);
            // Trigger enters and exits share the myTriggers list, in arrival order.
            if (const auto* exit = std::any_cast<PhysicsActorComponent::EventTriggerExit>(&event.myPayload))
                myTriggers.push_back(*exit);
        }
    }
    // Drains during the owner's post-physics pass, so a recorder placed before the body on the
    // same object sees that frame's events only one frame later.
    void PostPhysicsUpdate() override { Drain(); }

    CommonUtilities::TEventListener myListener;
    std::vector<std::uint32_t> myIds;
    std::vector<PhysicsActorComponent::EventCollisionEnter> myEnters;
    std::vector<PhysicsActorComponent::EventCollisionExit> myExits;
    std::vector<PhysicsActorComponent::EventContactPoint> myPoints;
    // Both trigger enters and exits are stored in this vector, as shown above.
    std::vector<PhysicsActorComponent::EventCollisionEnter> myTriggers; // enters and exits
};

bool Near(const Vector3f& aA, const Vector3f& aB, float aTolerance)
{
    return std::abs(aA.x - aB.x) <= aTolerance && std::abs(aA.y - aB.y) <= aTolerance &&
           std::abs(aA.z - aB.z) <= aTolerance;
}
} // namespace

TEST_F(RigidBodyComponentTest, ActorsAreNamedAfterTheComponentWithFlags5AndPointBackToIt)
{
    auto* dynamic = Create("Crate")->AddComponent<RigidDynamicComponent>();
    auto* fixed = Create("Wall")->AddComponent<RigidStaticComponent>();
    ASSERT_NE(dynamic->GetActor(), nullptr);
    ASSERT_NE(fixed->GetActor(), nullptr);
    // The actor's name is "RigidDynamic - " followed by the component's address in decimal, and
    // the static component gets the same prefix.
    EXPECT_EQ(std::string(dynamic->GetActor()->GetName()),
              "RigidDynamic - " + std::to_string(reinterpret_cast<std::uint64_t>(dynamic)));
    EXPECT_EQ(std::string(fixed->GetActor()->GetName()),
              "RigidDynamic - " + std::to_string(reinterpret_cast<std::uint64_t>(fixed)));
    EXPECT_EQ(dynamic->GetActor()->GetActorFlags(), 5);
    EXPECT_EQ(fixed->GetActor()->GetActorFlags(), 5);
    // User data points at the PhysicsActorComponent base of each component, which lets events name
    // the component.
    EXPECT_EQ(dynamic->GetActor()->GetUserData(), static_cast<PhysicsActorComponent*>(dynamic));
    EXPECT_EQ(fixed->GetActor()->GetUserData(), static_cast<PhysicsActorComponent*>(fixed));
    // The component holds the only reference to its actor.
    EXPECT_EQ(dynamic->GetActor()->GetReferenceCount(), 1);
    // With no collider the body's mass is 10.
    EXPECT_FLOAT_EQ(Body(dynamic)->GetMass(), 10.0f);
}

TEST_F(RigidBodyComponentTest, ADefaultBoxColliderMakesASimulatedBodyWeigh1e6AndItsRemovalGivesTheMassBack)
{
    GameObject* crate = Create("Crate");
    auto* body = crate->AddComponent<RigidDynamicComponent>();
    auto* box = crate->AddComponent<BoxColliderComponent>();
    // One frame attaches the new collider's shape to the body.
    Frame();
    EXPECT_EQ(body->GetColliders(), std::vector<ColliderComponent*>{box});
    EXPECT_TRUE(Body(body)->HasShape(box->GetShape()));
    // The default box makes the simulated body weigh 1e6.
    EXPECT_FLOAT_EQ(Body(body)->GetMass(), 1.0e6f);
    EXPECT_EQ(box->GetShape()->GetUserData(), static_cast<ColliderComponent*>(box));

    // Destroying the collider detaches it immediately, without waiting for a frame.
    box->Destroy();
    EXPECT_TRUE(body->GetColliders().empty());
    EXPECT_FALSE(Body(body)->HasShape(box->GetShape()));
    // With no simulation shape left the mass falls to 1, not back to the collider-free 10 seen
    // above.
    EXPECT_FLOAT_EQ(Body(body)->GetMass(), 1.0f); // no simulation shape left
}

TEST_F(RigidBodyComponentTest, TheOwnersPoseIsPushedOnlyWhenItChanged)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        Quaternion rotation;
        bool pushed;
    };
    // s = sqrt(0.5), so the quaternion {s, 0, s, 0} has unit length, since s squared plus s
    // squared is 1.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"origin", {0, 0, 0}, {}, false},
        {"moved", {10, 20, 30}, {}, true},
        {"turned", {0, 0, 0}, {s, 0, s, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* object = Create(c.name);
        object->GetTransform().SetPosition(c.position);
        object->GetTransform().SetRotation(c.rotation);
        auto* component = object->AddComponent<RigidDynamicComponent>();
        component->SetKinematic(true);
        // The offset is added to the owner's position whenever the pose is pushed.
        component->SetOffset({0.0f, 5.0f, 0.0f});
        // A pose set through the wrapper stays unless the owner moves.
        Body(component)->SetPosition({-7.0f, -7.0f, -7.0f});
        Frame();
        // For "moved" the expected position is (10, 20, 30) plus the (0, 5, 0) offset, which is
        // (10, 25, 30).
        const Vector3f expected = c.pushed ? c.position + Vector3f(0.0f, 5.0f, 0.0f) : Vector3f(-7.0f, -7.0f, -7.0f);
        EXPECT_TRUE(Near(Body(component)->GetPosition(), expected, 1e-3f));
        if (c.pushed)
        {
            // Compares |w| because a quaternion and its negation describe the same rotation.
            EXPECT_NEAR(std::abs(Body(component)->GetRotation().w), std::abs(c.rotation.w), 1e-5f);
        }
        // At rest nothing is pushed again.
        Body(component)->SetPosition({-7.0f, -7.0f, -7.0f});
        Frame();
        EXPECT_TRUE(Near(Body(component)->GetPosition(), {-7.0f, -7.0f, -7.0f}, 1e-3f));
        // Destroys the object so each case's body stands alone.
        object->Destroy();
    }
}

TEST_F(RigidBodyComponentTest, AChildIsPushedToItsWorldPoseWhenItsParentMoves)
{
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    child->GetTransform().SetLocalPosition({0.0f, 10.0f, 0.0f});
    auto* component = child->AddComponent<RigidDynamicComponent>();
    component->SetKinematic(true);
    // A first frame pushes the child's starting pose before the parent moves.
    Frame();
    parent->GetTransform().SetPosition(100.0f, 0.0f, 0.0f);
    Frame();
    // Parent (100, 0, 0) plus the child's local (0, 10, 0) gives the world pose (100, 10, 0).
    EXPECT_TRUE(Near(Body(component)->GetPosition(), {100.0f, 10.0f, 0.0f}, 1e-3f));
}

TEST_F(RigidBodyComponentTest, ANonFiniteOwnerPoseIsTriedEveryStepAndRefused)
{
    GameObject* object = Create("Broken");
    auto* component = object->AddComponent<RigidDynamicComponent>();
    component->SetKinematic(true);
    // A NaN position counts as changed, since NaN never compares equal to the last pushed value.
    object->GetTransform().SetPosition(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    EXPECT_TRUE(component->HasTransformChanged());
    Frame();
    EXPECT_TRUE(component->HasTransformChanged()); // NaN is never equal
    // The non-finite pose is refused, so the actor stays at the origin.
    EXPECT_TRUE(Near(Body(component)->GetPosition(), {0.0f, 0.0f, 0.0f}, 1e-6f));
}

TEST_F(RigidBodyComponentTest, KinematicMovesTakeTheLaterSetPositionOrADirectTransform)
{
    GameObject* object = Create("Platform");
    auto* component = object->AddComponent<RigidDynamicComponent>();
    component->SetKinematic(true);
    Frame();
    // Two moves in one frame: only the later one is applied, to the actor and to the owner alike.
    component->SetPosition({100.0f, 0.0f, 0.0f});
    component->SetPosition({0.0f, 50.0f, 0.0f});
    Frame();
    EXPECT_TRUE(Near(Body(component)->GetPosition(), {0.0f, 50.0f, 0.0f}, 1e-3f));
    EXPECT_TRUE(Near(object->GetTransform().GetPosition(), {0.0f, 50.0f, 0.0f}, 1e-3f));

    // A pending SetPosition followed by a direct transform change in the same frame: the transform
    // wins.
    component->SetPosition({0.0f, 80.0f, 0.0f});
    object->GetTransform().SetPosition(-30.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_TRUE(Near(Body(component)->GetPosition(), {-30.0f, 0.0f, 0.0f}, 1e-3f));
    Frame();
    // A second frame confirms that the dropped (0, 80, 0) move was not applied late.
    EXPECT_TRUE(Near(Body(component)->GetPosition(), {-30.0f, 0.0f, 0.0f}, 1e-3f)); // the pending move was dropped
}

TEST_F(RigidBodyComponentTest, ABoxOnAKinematicPlatformTravelsWithIt)
{
    GameObject* platform = Create("Platform");
    auto* mover = platform->AddComponent<RigidDynamicComponent>();
    mover->SetKinematic(true);
    // The platform's top is at y = 10, and the crate's bottom, at 35 - 25, also sits at y = 10.
    platform->AddComponent<BoxColliderComponent>()->SetHalfExtents({300.0f, 10.0f, 300.0f});
    GameObject* crate = Create("Crate");
    crate->GetTransform().SetPosition(0.0f, 35.0f, 0.0f);
    crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>()->SetHalfExtents({25.0f, 25.0f, 25.0f});
    Frames(10); // settle
    const float startX = crate->GetTransform().GetPosition().x;
    for (int i = 0; i < 30; ++i)
    {
        // Moves the platform 3 cm along x each frame, so 30 frames add 90 cm.
        mover->SetPosition(platform->GetTransform().GetPosition() + Vector3f(3.0f, 0.0f, 0.0f));
        Frame();
    }
    EXPECT_NEAR(platform->GetTransform().GetPosition().x, 90.0f, 1e-3f);
    // Friction carries the crate with the platform to within 10 cm of the same 90 cm.
    EXPECT_NEAR(crate->GetTransform().GetPosition().x - startX, 90.0f, 10.0f);
}

TEST_F(RigidBodyComponentTest, ASimulatedBodyFallsFromWhereItWasPlacedAndTheOwnerFollows)
{
    GameObject* crate = Create("Crate");
    crate->GetTransform().SetPosition(0.0f, 500.0f, 0.0f);
    auto* component = crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>();
    // The extra 0.001 s makes this frame run exactly one step and leaves about 0.001 s owed.
    Frame(1.0 / 30.0 + 0.001); // exactly one step of 1/30 s
    const float afterStep = crate->GetTransform().GetPosition().y;
    EXPECT_NEAR(Body(component)->GetPosition().y, afterStep, 1e-3f);
    EXPECT_LT(afterStep, 500.0f);
    EXPECT_GT(afterStep, 490.0f);
    // A 1/60 s frame without a step extrapolates with the velocity read after the step plus gravity.
    const float velocity = Body(component)->GetLinearVelocity().y;
    // The velocity after that one step from rest is -1964/30, about -65.47 cm/s.
    EXPECT_NEAR(velocity, -1964.0f / 30.0f, 0.01f);
    Frame(1.0 / 60.0);
    // Extrapolates over 1/60 s with 65.47 plus 32.73 (1964/60), a drop of about 1.64 cm.
    const float expected = afterStep - (65.47f + 32.73f) / 60.0f;
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, expected, 0.01f);
    // Starting from about 0.001 s owed, the 1/60 s frame above left about 0.0177 s, short of a
    // step. Each next pair of 1/60 s frames therefore steps on the first and extrapolates on the
    // second.
    for (int i = 0; i < 5; ++i)
    {
        Frame(1.0 / 60.0); // steps: the owner takes the simulated pose
        EXPECT_NEAR(crate->GetTransform().GetPosition().y, Body(component)->GetPosition().y, 1e-3f);
        Frame(1.0 / 60.0); // between steps: the owner runs ahead of the body
        // Extrapolating, the owner sits more than 0.5 cm below the body, because it has moved
        // ahead along the fall.
        EXPECT_LT(crate->GetTransform().GetPosition().y, Body(component)->GetPosition().y - 0.5f);
    }
}

TEST_F(RigidBodyComponentTest, SetPositionOnASimulatedBodyJumpsKeepingItsVelocity)
{
    GameObject* crate = Create("Crate");
    crate->GetTransform().SetPosition(0.0f, 1000.0f, 0.0f);
    auto* component = crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>();
    Frames(3);
    const float velocity = Body(component)->GetLinearVelocity().y;
    // After three steps the crate is falling faster than 100 cm/s, so the kept velocity can be
    // seen.
    ASSERT_LT(velocity, -100.0f);
    component->SetPosition({200.0f, 2000.0f, 0.0f});
    Frame();
    EXPECT_NEAR(Body(component)->GetPosition().x, 200.0f, 1e-2f);
    // The step after the jump uses the kept velocity plus one more step's change of -1964/30. With
    // a velocity of -196, for example, y is about 2000 + (-196 - 65.5)/30, roughly 1991.3.
    EXPECT_NEAR(Body(component)->GetPosition().y, 2000.0f + (velocity - 1964.0f / 30.0f) / 30.0f, 1.0f);
    // The fall continues from the kept velocity, so it grows more negative.
    EXPECT_LT(Body(component)->GetLinearVelocity().y, velocity);
}

TEST_F(RigidBodyComponentTest, AFallingBodyMadeKinematicStays)
{
    GameObject* crate = Create("Crate");
    crate->GetTransform().SetPosition(0.0f, 1000.0f, 0.0f);
    auto* component = crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>();
    Frames(3);
    // Becoming kinematic stops the fall where the body is now, and the owner and body both stay
    // there.
    component->SetKinematic(true);
    const float height = crate->GetTransform().GetPosition().y;
    Frames(5);
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, height, 1e-3f);
    EXPECT_NEAR(Body(component)->GetPosition().y, height, 1e-3f);
}

TEST_F(RigidBodyComponentTest, SetKinematicOnAStaticActorWarnsAndDoesNothing)
{
    auto* wall = Create("Wall")->AddComponent<RigidStaticComponent>();
    // On a static actor SetKinematic changes nothing, and the body kind stays Static.
    wall->SetKinematic(true);
    EXPECT_EQ(wall->GetActor()->GetBodyKind(), physics::BodyKind::Static);
    auto* crate = Create("Crate")->AddComponent<RigidDynamicComponent>();
    crate->SetKinematic(true);
    // On a dynamic body the flag is set and then cleared again.
    EXPECT_EQ(Body(crate)->GetRigidBodyFlags(), physics::RigidBodyFlags::Kinematic);
    crate->SetKinematic(false);
    EXPECT_EQ(Body(crate)->GetRigidBodyFlags(), 0);
}

TEST_F(RigidBodyComponentTest, ABoxLandingOnTheFloorHearsEnterContactsAndExitNamingColliderAndComponent)
{
    RigidStaticComponent* floor = Floor();
    GameObject* crate = Create("Crate");
    // The crate's bottom starts at y = 35, above the floor's top at y = 0.
    crate->GetTransform().SetPosition(0.0f, 60.0f, 0.0f);
    auto* body = crate->AddComponent<RigidDynamicComponent>();
    auto* box = crate->AddComponent<BoxColliderComponent>();
    box->SetHalfExtents({25.0f, 25.0f, 25.0f});
    auto* crateEvents = crate->AddComponent<EventRecorder>();
    crateEvents->Listen(*body);
    auto* floorEvents = floor->GetOwner()->AddComponent<EventRecorder>();
    floorEvents->Listen(*floor);
    // Read again after the landing, below.
    ColliderComponent* floorCollider = floor->GetColliders().empty() ? nullptr : floor->GetColliders().front();
    // Runs until the crate's recorder has an enter, for at most 30 frames.
    for (int i = 0; i < 30 && crateEvents->myEnters.empty(); ++i)
        Frame();
    Frame();
    ASSERT_EQ(crateEvents->myEnters.size(), 1u);
    floorCollider = floor->GetColliders().front();
    EXPECT_EQ(crateEvents->myEnters[0].collider, box);
    EXPECT_EQ(crateEvents->myEnters[0].otherCollider, floorCollider);
    EXPECT_EQ(crateEvents->myEnters[0].otherActor, floor);
    ASSERT_FALSE(crateEvents->myPoints.empty());
    // The enter arrives before the first contact point.
    EXPECT_EQ(crateEvents->myIds.front(), physics::EventIds::CollisionEnter.myHash);
    EXPECT_EQ(crateEvents->myIds[1], physics::EventIds::ContactPoint.myHash);
    // On the crate's side the contact normal points up, towards the box.
    EXPECT_GT(crateEvents->myPoints[0].normal.y, 0.9f); // towards the box
    EXPECT_EQ(crateEvents->myPoints[0].otherActor, floor);
    ASSERT_EQ(floorEvents->myEnters.size(), 1u);
    EXPECT_EQ(floorEvents->myEnters[0].collider, floorCollider);
    EXPECT_EQ(floorEvents->myEnters[0].otherCollider, box);
    EXPECT_EQ(floorEvents->myEnters[0].otherActor, body);
    ASSERT_FALSE(floorEvents->myPoints.empty());
    // The floor's copy of the contact has the opposite normal.
    EXPECT_LT(floorEvents->myPoints[0].normal.y, -0.9f);

    // Lifted well clear: one exit each.
    body->SetKinematic(true);
    crate->GetTransform().SetPosition(0.0f, 500.0f, 0.0f);
    Frames(2);
    ASSERT_EQ(crateEvents->myExits.size(), 1u);
    EXPECT_EQ(crateEvents->myExits[0].otherActor, floor);
    ASSERT_EQ(floorEvents->myExits.size(), 1u);
    EXPECT_EQ(floorEvents->myExits[0].otherActor, body);
}

TEST_F(RigidBodyComponentTest, ADestroyedActorLeavesExitsWithNulls)
{
    RigidStaticComponent* floor = Floor();
    auto* floorEvents = floor->GetOwner()->AddComponent<EventRecorder>();
    floorEvents->Listen(*floor);
    GameObject* crate = Create("Crate");
    // At y = 24 with half extent 25, the crate already overlaps the floor by 1 cm.
    crate->GetTransform().SetPosition(0.0f, 24.0f, 0.0f);
    crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>()->SetHalfExtents({25.0f, 25.0f, 25.0f});
    Frames(3);
    ASSERT_EQ(floorEvents->myEnters.size(), 1u);
    crate->Destroy();
    Frames(3);
    ASSERT_EQ(floorEvents->myExits.size(), 1u);
    // The destroyed crate can no longer be named, so the floor's exit carries null for both its
    // actor and its collider.
    EXPECT_EQ(floorEvents->myExits[0].otherActor, nullptr);
    EXPECT_EQ(floorEvents->myExits[0].otherCollider, nullptr);
}

TEST_F(RigidBodyComponentTest, AWrongPayloadIsDroppedAndOtherIdsAreNotRepostedWhileGoodEventsStillArrive)
{
    GameObject* object = Create("Lever");
    auto* component = object->AddComponent<RigidDynamicComponent>();
    component->SetKinematic(true);
    auto* events = object->AddComponent<EventRecorder>();
    events->Listen(*component);
    // 0.01 s is short of a step, so this frame only starts the components.
    Frame(0.01); // starts the components, no step
    // An int payload does not fit the collision-enter type, so that event is dropped.
    component->GetActor()->GetEventManager().QueueEvent(physics::EventIds::CollisionEnter, std::any(42));
    // Sleep is not among the re-posted ids.
    component->GetActor()->GetEventManager().QueueEvent(physics::EventIds::Sleep, std::any());
    // A trigger enter with the right payload type goes through.
    component->GetActor()->GetEventManager().QueueEvent(physics::EventIds::TriggerEnter,
                                                        std::any(physics::Actor::EventTriggerEnter{}));
    // The mismatched payload must not throw while it is being handled.
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(events->myIds, std::vector<std::uint32_t>{physics::EventIds::TriggerEnter.myHash});
}

TEST_F(RigidBodyComponentTest, WithoutAPhysicsSceneNoActorIsMadeAndTheHooksDoNothing)
{
    // Replaces the fixture's scene with one that has no physics world, so neither component can
    // make an actor.
    myScene = std::make_unique<Scene>(false);
    GameObject* object = Create("Lonely");
    auto* dynamic = object->AddComponent<RigidDynamicComponent>();
    auto* fixed = object->AddComponent<RigidStaticComponent>();
    EXPECT_EQ(dynamic->GetActor(), nullptr);
    EXPECT_EQ(fixed->GetActor(), nullptr);
    dynamic->SetPosition({1.0f, 2.0f, 3.0f});
    EXPECT_NO_FATAL_FAILURE(Frames(2));
    // With no actor, SetPosition is expected to land directly on the owner's transform.
    EXPECT_TRUE(Near(object->GetTransform().GetPosition(), {1.0f, 2.0f, 3.0f}, 1e-6f));
}

TEST_F(RigidBodyComponentTest, SleepWakeAndMovedAreNotRepostedAndASleepingBodyIsNotExtrapolated)
{
    Floor();
    GameObject* crate = Create("Crate");
    // The crate's bottom starts at y = 15, so it drops onto the floor and can fall asleep.
    crate->GetTransform().SetPosition(0.0f, 40.0f, 0.0f);
    auto* body = crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>()->SetHalfExtents({25.0f, 25.0f, 25.0f});
    // A listener on the component's manager subscribed to the three ids the actor also queues.
    CommonUtilities::TEventListener others;
    others.SetEventManager(&body->GetEventManager());
    for (auto id : {physics::EventIds::Sleep, physics::EventIds::Wake, physics::EventIds::Moved})
        others.Subscribe(id);
    // Subscribed on the actor's own manager, which shows that Sleep was queued there even though
    // the component does not pass it on.
    CommonUtilities::TEventListener onActor; // proof that the actor did queue them
    onActor.SetEventManager(&body->GetActor()->GetEventManager());
    onActor.Subscribe(physics::EventIds::Sleep);
    // Runs for at most 150 frames, until the body falls asleep.
    for (int i = 0; i < 150 && body->GetActor()->IsAwake(); ++i)
        Frame();
    ASSERT_FALSE(body->GetActor()->IsAwake());
    CommonUtilities::Event event;
    EXPECT_TRUE(onActor.PollEvent(event));

    // Asleep: frames without a step leave the owner where the last step put it.
    const Vector3f resting = crate->GetTransform().GetPosition();
    for (int i = 0; i < 3; ++i)
    {
        // 0.01 s frames do not step, and an asleep body is not extrapolated, so the owner holds
        // its exact position (tolerance 0).
        Frame(0.01);
        EXPECT_TRUE(Near(crate->GetTransform().GetPosition(), resting, 0.0f));
    }
    // Woken by a jump: wake and moved reach the actor, not the component's listeners.
    body->SetPosition({0.0f, 300.0f, 0.0f});
    Frames(3);
    EXPECT_TRUE(body->GetActor()->IsAwake());
    EXPECT_LT(crate->GetTransform().GetPosition().y, 300.0f);
    EXPECT_FALSE(others.PollEvent(event));
}

TEST_F(RigidBodyComponentTest, AKinematicBodyThroughAKinematicTriggerChildTellsBothSidesWithTheirOwnCollider)
{
    GameObject* gate = Create("Gate");
    auto* gateBody = gate->AddComponent<RigidDynamicComponent>();
    gateBody->SetKinematic(true);
    GameObject* sensor = Create("Sensor");
    // The sensor has no body of its own, so its trigger collider is expected to hang on the gate's
    // kinematic body, 100 cm above it.
    sensor->GetTransform().SetParent(&gate->GetTransform());
    sensor->GetTransform().SetLocalPosition({0.0f, 100.0f, 0.0f});
    auto* trigger = sensor->AddComponent<BoxColliderComponent>();
    trigger->SetTrigger(true);
    auto* gateEvents = gate->AddComponent<EventRecorder>();
    gateEvents->Listen(*gateBody);

    GameObject* cart = Create("Cart");
    // The cart starts at the sensor's height and moves 20 cm along x each frame. Over 40 frames it
    // goes from -400 to 400, crossing the sensor at x = 0.
    cart->GetTransform().SetPosition(-400.0f, 100.0f, 0.0f);
    auto* cartBody = cart->AddComponent<RigidDynamicComponent>();
    cartBody->SetKinematic(true);
    auto* cartBox = cart->AddComponent<BoxColliderComponent>();
    cartBox->SetHalfExtents({20.0f, 20.0f, 20.0f});
    auto* cartEvents = cart->AddComponent<EventRecorder>();
    cartEvents->Listen(*cartBody);

    const std::vector<std::uint32_t> triggerIds = {physics::EventIds::TriggerEnter.myHash,
                                                   physics::EventIds::TriggerExit.myHash};
    for (int i = 0; i < 40; ++i)
    {
        cartBody->SetPosition(cart->GetTransform().GetPosition() + Vector3f(20.0f, 0.0f, 0.0f));
        Frame();
    }
    ASSERT_GT(cart->GetTransform().GetPosition().x, 300.0f);
    // Each side hears exactly one trigger enter followed by one trigger exit.
    EXPECT_EQ(cartEvents->myIds, triggerIds);
    EXPECT_EQ(gateEvents->myIds, triggerIds);
    // Each side names its own collider first.
    for (const auto& event : cartEvents->myTriggers)
    {
        EXPECT_EQ(event.collider, cartBox);
        EXPECT_EQ(event.otherCollider, trigger);
        EXPECT_EQ(event.otherActor, gateBody);
    }
    for (const auto& event : gateEvents->myTriggers)
    {
        EXPECT_EQ(event.collider, trigger);
        EXPECT_EQ(event.otherCollider, cartBox);
        EXPECT_EQ(event.otherActor, cartBody);
    }
}

TEST_F(RigidBodyComponentTest, ALaterComponentHearsTheEventsInTheSamePassAnEarlierOneInTheNextFrame)
{
    Floor();
    GameObject* crate = Create("Crate");
    // The crate's bottom starts 1 cm above the floor, so it lands within a few frames.
    crate->GetTransform().SetPosition(0.0f, 26.0f, 0.0f);
    // Added before the body, this recorder drains before the body re-posts in that frame. The
    // recorder added after the body drains after it.
    auto* earlier = crate->AddComponent<EventRecorder>();
    auto* body = crate->AddComponent<RigidDynamicComponent>();
    crate->AddComponent<BoxColliderComponent>()->SetHalfExtents({25.0f, 25.0f, 25.0f});
    auto* later = crate->AddComponent<EventRecorder>();
    earlier->Listen(*body);
    later->Listen(*body);
    for (int i = 0; i < 30 && later->myEnters.empty(); ++i)
    {
        Frame();
        // The earlier recorder never has the enter on the frame it arrives.
        EXPECT_EQ(earlier->myEnters.size(), 0u);
    }
    ASSERT_EQ(later->myEnters.size(), 1u);
    EXPECT_TRUE(earlier->myEnters.empty());
    Frame();
    // It gets the enter one frame later.
    EXPECT_EQ(earlier->myEnters.size(), 1u);
}

TEST_F(RigidBodyComponentTest, SetPositionFromAComponentUpdatedBeforeOrAfterTheBodyJumpsKeepingItsVelocity)
{
    // Moves its body once, from its own Update, on the frame the test picks.
    struct Mover : Component
    {
        RigidDynamicComponent* body = nullptr;
        bool go = false;
        void Update(float) override
        {
            if (go)
                body->SetPosition({500.0f, 2000.0f, 0.0f});
            // Cleared after each Update, so the body jumps only once.
            go = false;
        }
    };
    for (bool moverFirst : {true, false})
    {
        SCOPED_TRACE(moverFirst ? "mover updated first" : "mover updated after the body");
        // A fresh scene for each case, so the order of creation sets the order of updates.
        myScene = std::make_unique<Scene>();
        GameObject* first = Create("First");
        GameObject* crate = Create("Crate");
        crate->GetTransform().SetPosition(0.0f, 1000.0f, 0.0f);
        auto* body = crate->AddComponent<RigidDynamicComponent>();
        crate->AddComponent<BoxColliderComponent>();
        // On "First", created before the crate, the mover updates before the body. On "Last",
        // created after the crate, it updates after the body.
        auto* mover = (moverFirst ? first : Create("Last"))->AddComponent<Mover>();
        mover->body = body;
        Frames(3);
        const float velocity = Body(body)->GetLinearVelocity().y;
        ASSERT_LT(velocity, -100.0f);
        mover->go = true;
        Frame();
        EXPECT_NEAR(Body(body)->GetPosition().x, 500.0f, 1e-2f);
        EXPECT_NEAR(Body(body)->GetPosition().y, 2000.0f + (velocity - 1964.0f / 30.0f) / 30.0f, 1.0f);
        // The owner takes the body's simulated pose on the step that follows the jump.
        EXPECT_NEAR(crate->GetTransform().GetPosition().y, Body(body)->GetPosition().y, 1e-3f);
        EXPECT_LT(Body(body)->GetLinearVelocity().y, velocity);
    }
}

TEST_F(RigidBodyComponentTest, AnActorStartsAtItsOwnersPoseOrAtTheOriginWhenThatIsNotFinite)
{
    // A turn of 0.5 rad about the y axis.
    const Quaternion turn = Quaternion::CreateFromAxisAngle({0.0f, 1.0f, 0.0f}, 0.5f);
    GameObject* placed = Create("Placed");
    placed->GetTransform().SetPosition(100.0f, 200.0f, 300.0f);
    placed->GetTransform().SetRotation(turn);
    auto* fixed = placed->AddComponent<RigidStaticComponent>();
    auto* body = Create("Crate")->AddComponent<RigidDynamicComponent>(); // at the origin
    GameObject* broken = Create("Broken");
    // An infinite x makes the owner's pose non-finite, so this actor starts at the origin instead.
    broken->GetTransform().SetPosition(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    auto* lost = broken->AddComponent<RigidDynamicComponent>();
    // Before any step, so before any push.
    const auto* actor = static_cast<physics::RigidActor*>(fixed->GetActor());
    EXPECT_TRUE(Near(actor->GetPosition(), {100.0f, 200.0f, 300.0f}, 1e-3f));
    // A |dot| of about 1 means the same rotation up to sign.
    EXPECT_NEAR(std::abs(actor->GetRotation().Dot(turn)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(Body(body)->GetPosition(), {0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Near(Body(lost)->GetPosition(), {0.0f, 0.0f, 0.0f}, 0.0f));
}
