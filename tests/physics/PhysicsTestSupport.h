/*
 * Builds physics scenarios for tests: SetUp initialises the engine and creates one scene, the Add
 * and Make helpers create actors and shapes and record them, and TearDown releases actors, then
 * shapes, then the scene. Release does not null the caller's pointer, so any test that releases an
 * object early must null the slot the fixture holds, as ReleaseActor does and as tests do with
 * myScene. EventRecorder subscribes to one actor's event manager, and Take dispatches that actor's
 * queue and drains what arrived. CountOf, OnlyOf and With then narrow those event lists by id or
 * by the other actor named in the payload.
 */
#pragma once
// One scenario fixture for the physics suite: an engine, a scene in engine units (1/30 s,
// gravity (0, -1964, 0) cm/s²), a floor whose top is y = 0, helpers that add boxes and triggers and
// step, and a recorder of each actor's events.

#include "foundation/Event.h"
#include "physics/Actor.h"
#include "physics/EventIds.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "physics/Shape.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace PhysicsTest
{
using CommonUtilities::Vector3f;
using physics::Actor;

// Builds the scene description that every PhysicsScenario scene is created from; tests compare the
// scene's name, step rate and gravity against these values.
inline physics::SceneDesc EngineSceneDesc()
{
    physics::SceneDesc desc;
    desc.name = "Physics Scene";
    desc.StepRate = 1.0f / 30.0f;
    desc.gravity = {0.0f, -1964.0f, 0.0f};
    return desc;
}

// What one actor heard, in order, after dispatching its queue.
class EventRecorder
{
public:
    // Connects the listener to the actor's own event manager and subscribes to all eight physics
    // event ids, so Take sees every kind of event.
    explicit EventRecorder(physics::Actor& aActor) : myActor(&aActor)
    {
        myListener.SetEventManager(
            CommonUtilities::Reference<CommonUtilities::TEventManager>(&aActor.GetEventManager()));
        for (const CommonUtilities::StringId id :
             {physics::EventIds::CollisionEnter, physics::EventIds::CollisionExit, physics::EventIds::TriggerEnter,
              physics::EventIds::TriggerExit, physics::EventIds::ContactPoint, physics::EventIds::Moved,
              physics::EventIds::Sleep, physics::EventIds::Wake})
            myListener.Subscribe(id);
    }

    // Everything queued since the last call.
    std::vector<CommonUtilities::Event> Take()
    {
        // Events stay queued on the actor until DispatchEvents, so dispatching has to come before
        // polling or the listener would find nothing.
        myActor->DispatchEvents();
        std::vector<CommonUtilities::Event> events;
        CommonUtilities::Event event;
        // Drains everything the listener received, keeping the order it arrived in.
        while (myListener.PollEvent(event))
            events.push_back(event);
        return events;
    }

private:
    physics::Actor* myActor;
    CommonUtilities::TEventListener myListener;
};

// Counts the events whose id equals aId; an empty list gives 0.
inline std::size_t CountOf(const std::vector<CommonUtilities::Event>& someEvents, CommonUtilities::StringId aId)
{
    std::size_t count = 0;
    for (const auto& event : someEvents)
        count += event.myId == aId ? 1 : 0;
    return count;
}

// Events of these ids only, in order.
inline std::vector<CommonUtilities::Event> OnlyOf(const std::vector<CommonUtilities::Event>& someEvents,
                                                  std::initializer_list<CommonUtilities::StringId> someIds)
{
    // The outer loop walks the events, so the result keeps event order rather than the order of
    // someIds.
    std::vector<CommonUtilities::Event> result;
    for (const auto& event : someEvents)
        for (const CommonUtilities::StringId id : someIds)
            if (event.myId == id)
                result.push_back(event);
    return result;
}

// Events whose payload names aOther as the other actor (ids without such a payload are dropped).
inline std::vector<CommonUtilities::Event> With(const std::vector<CommonUtilities::Event>& someEvents,
                                                const Actor* aOther)
{
    std::vector<CommonUtilities::Event> result;
    for (const auto& event : someEvents)
    {
        // Each std::any_cast on a pointer returns null when the payload is of another type, so the
        // chain settles on the one payload type the event carries.
        const Actor* other = nullptr;
        if (auto* enter = std::any_cast<Actor::EventCollisionEnter>(&event.myPayload))
            other = enter->otherActor;
        else if (auto* exit = std::any_cast<Actor::EventCollisionExit>(&event.myPayload))
            other = exit->otherActor;
        else if (auto* contact = std::any_cast<Actor::EventContactPoint>(&event.myPayload))
            other = contact->otherActor;
        else if (auto* triggerEnter = std::any_cast<Actor::EventTriggerEnter>(&event.myPayload))
            other = triggerEnter->otherActor;
        else if (auto* triggerExit = std::any_cast<Actor::EventTriggerExit>(&event.myPayload))
            other = triggerExit->otherActor;
        else
            continue;
        // Passing a null aOther keeps only events whose otherActor is null.
        if (other == aOther)
            result.push_back(event);
    }
    return result;
}

class PhysicsScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(myEngine.Initialize());
        ASSERT_TRUE(myEngine.CreateScene(myScene, EngineSceneDesc()));
    }

    void TearDown() override
    {
        // Actors go first because each one holds a scene reference; shapes are released after
        // them, and the scene last. Slots that are already null pass through Release unchanged.
        for (physics::RigidActor*& actor : myActors)
            physics::Object::Release(&actor);
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        physics::Object::Release(&myScene);
    }

    // Every shape gets the name "Box", whatever its geometry, and the engine's default material;
    // the flags default to 11.
    physics::ShapeDesc ShapeDescFor(const physics::Geometry& aGeometry, std::uint16_t aFlags = 11)
    {
        physics::ShapeDesc desc;
        desc.name = "Box";
        desc.flags = aFlags;
        desc.material = myEngine.GetDefaultMaterial();
        desc.geometry = aGeometry;
        return desc;
    }

    // A shape owned by the fixture (released after the actors).
    physics::Shape* MakeShape(const physics::ShapeDesc& aDesc)
    {
        physics::Shape* shape = nullptr;
        EXPECT_TRUE(myEngine.CreateShape(shape, aDesc));
        // Only shapes that were created are recorded, so TearDown never releases a failed shape.
        if (shape)
            myShapes.push_back(shape);
        return shape;
    }
    physics::Shape* MakeBox(const Vector3f& aHalfExtents, std::uint16_t aFlags = 11)
    {
        return MakeShape(ShapeDescFor(physics::Geometry::Box(aHalfExtents), aFlags));
    }

    physics::RigidDynamic* AddDynamic(const Vector3f& aPosition, std::uint16_t aBodyFlags = 0,
                                      std::uint16_t aActorFlags = 0)
    {
        physics::RigidDynamicDesc desc;
        desc.name = "Dynamic";
        desc.position = aPosition;
        desc.rigidBodyFlags = aBodyFlags;
        desc.actorFlags = aActorFlags;
        physics::RigidDynamic* actor = nullptr;
        // A failed creation is recorded as a test failure but still returns null.
        EXPECT_TRUE(myScene->CreateRigidDynamic(actor, desc));
        if (actor)
            myActors.push_back(actor);
        return actor;
    }
    physics::RigidStatic* AddStatic(const Vector3f& aPosition)
    {
        physics::RigidStaticDesc desc;
        desc.name = "Static";
        desc.position = aPosition;
        physics::RigidStatic* actor = nullptr;
        EXPECT_TRUE(myScene->CreateRigidStatic(actor, desc));
        if (actor)
            myActors.push_back(actor);
        return actor;
    }

    // A solid box body: a simulated box of mass 8·hx·hy·hz, or a kinematic one.
    physics::RigidDynamic* DropBox(const Vector3f& aPosition, const Vector3f& aHalfExtents = {50.0f, 50.0f, 50.0f},
                                   std::uint16_t aBodyFlags = 0, std::uint16_t aActorFlags = 0)
    {
        physics::RigidDynamic* actor = AddDynamic(aPosition, aBodyFlags, aActorFlags);
        // MakeBox's failure is also reported through EXPECT, so AttachShape here receives whatever
        // pointer MakeBox returned.
        EXPECT_TRUE(actor->AttachShape(MakeBox(aHalfExtents)));
        return actor;
    }
    physics::RigidStatic* AddFloor()
    {
        // Worked example: a centre at y = -50 with a half height of 50 puts the top face at 0, and
        // the floor spans ±2000 in x and z.
        physics::RigidStatic* floor = AddStatic({0.0f, -50.0f, 0.0f});
        EXPECT_TRUE(floor->AttachShape(MakeBox({2000.0f, 50.0f, 2000.0f})));
        return floor;
    }
    // A trigger box on its own actor: static, or kinematic when asked.
    physics::RigidActor* AddTrigger(const Vector3f& aPosition, const Vector3f& aHalfExtents, bool aIsKinematic = false)
    {
        physics::RigidActor* actor = nullptr;
        // A kinematic body gets no shape mass, and a static actor never moves; either one carries
        // the trigger box.
        if (aIsKinematic)
            actor = AddDynamic(aPosition, physics::RigidBodyFlags::Kinematic);
        else
            actor = AddStatic(aPosition);
        physics::Shape* shape = MakeBox(aHalfExtents);
        // The shape becomes a trigger before it is attached.
        shape->SetTrigger(true);
        EXPECT_TRUE(actor->AttachShape(shape));
        return actor;
    }

    // Releases one of the fixture's actors now.
    void ReleaseActor(physics::RigidActor* aActor)
    {
        for (physics::RigidActor*& actor : myActors)
        {
            if (actor == aActor)
            {
                // Release leaves the slot unchanged, so nulling it keeps TearDown from releasing
                // the actor a second time.
                physics::Object::Release(&actor);
                actor = nullptr;
            }
        }
    }

    void StepN(int aCount)
    {
        // ASSERT only returns from StepN, so a failed step stops the remaining steps of this call
        // but not the calling test.
        for (int i = 0; i < aCount; ++i)
            ASSERT_TRUE(myScene->Step());
    }

    PhysicsEngine myEngine;
    // Tests that release the scene early set this to null so TearDown skips it.
    physics::Scene* myScene = nullptr;
    std::vector<physics::RigidActor*> myActors;
    std::vector<physics::Shape*> myShapes;
};
} // namespace PhysicsTest
