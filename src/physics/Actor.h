#pragma once
// A body in a physics scene with its own event manager: the scene step queues the simulation's
// events here and the owning component dispatches them after the step.

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "physics/Object.h"

#include <cstdint>

class btRigidBody;

namespace physics
{
class Scene;
class Shape;

namespace ActorFlags
{
inline constexpr std::uint16_t Visualization = 1;
inline constexpr std::uint16_t DisableGravity = 2;
inline constexpr std::uint16_t SendSleepNotifies = 4;
// Out of the simulation (no forces, no contacts, no triggers) but still seen by queries.
inline constexpr std::uint16_t DisableSimulation = 8;
inline constexpr std::uint16_t All = 15;
} // namespace ActorFlags

enum class BodyKind : std::uint8_t
{
    Static,
    Dynamic,
    Kinematic,
};

class Actor : public Object
{
public:
    // Payloads of the events in EventIds.h. "Shape" is the receiver's own shape; any pointer is
    // null when that object was released or detached before the report.
    struct EventCollisionEnter
    {
        Shape* shape = nullptr;
        Shape* otherShape = nullptr;
        Actor* otherActor = nullptr;
    };
    struct EventCollisionExit : EventCollisionEnter
    {
    };
    struct EventTriggerEnter : EventCollisionEnter
    {
    };
    struct EventTriggerExit : EventCollisionEnter
    {
    };
    struct EventContactPoint
    {
        Shape* shape = nullptr;
        Shape* otherShape = nullptr;
        Actor* otherActor = nullptr;
        CommonUtilities::Vector3f position; // world, cm
        CommonUtilities::Vector3f normal;   // unit length, pointing towards the receiver
        CommonUtilities::Vector3f impulse;  // world, mass·cm/s; the same vector for both actors of a pair
    };

    ~Actor() override;

    void SetUserData(void* aUserData) { myUserData = aUserData; }
    void* GetUserData() const { return myUserData; }
    Scene* GetScene() const { return myScene; }
    btRigidBody* GetBody() const { return myBody; }
    CommonUtilities::TEventManager& GetEventManager() { return myEvents; }
    void DispatchEvents() { myEvents.DispatchQueuedEvents(); }
    bool IsAwake() const { return myIsAwake; }

    // Takes a counted reference to the new scene, drops the one to the old scene and binds the
    // body to this wrapper, once. A body the actor owns was made in the scene's collision object
    // pool and goes back there with the actor.
    void SetActor(Scene* aScene, btRigidBody* aBody, bool aOwnsBody);
    // The text must outlive the actor (the wrapper passes its own description's copy).
    void SetName(const char* aName) { myName = aName; }
    const char* GetName() const { return myName; }
    void SetActorFlags(std::uint16_t aFlags);
    std::uint16_t GetActorFlags() const { return myActorFlags; }
    BodyKind GetBodyKind() const { return myBodyKind; }
    // A character controller's actor: its capsule's contacts reach the game through the
    // controller's hit report, not the simulation's.
    bool IsController() const { return myIsController; }
    bool HasTriggerObjects() const { return myTriggerObjectCount != 0; }

protected:
    Actor() = default;

    // Brings the Bullet body in line with the actor flags.
    virtual void ApplyActorFlags() = 0;

    // Beside the flags and the body below, in the actor's first line: the broadphase filter reads
    // the kind, the controller bit and the flags for every overlapping pair, the scene's passes
    // over its moving actors all of these each step.
    BodyKind myBodyKind = BodyKind::Static;
    bool myIsController = false;
    std::uint16_t myTriggerObjectCount = 0; // shapes with a trigger object of their own

private:
    friend class SimulationCallbackManager;

    std::uint16_t myActorFlags = 0;
    bool myIsAwake = true;
    btRigidBody* myBody = nullptr;
    CommonUtilities::TEventManager myEvents;
    Scene* myScene = nullptr;
    void* myUserData = nullptr;
    bool myOwnsBody = true;
    const char* myName = "";
};
} // namespace physics
