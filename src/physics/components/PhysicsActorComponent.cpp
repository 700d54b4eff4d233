/*
 * Links one physics actor to a component: the actor's user data points back at the component, and
 * the actor's event manager calls a hook that wakes it. FixedUpdate pushes the owner's pose to the
 * actor when the transform has moved. PostPhysicsUpdate has the actor dispatch its events into the
 * subscribed listener, turns the shape and actor pointers in each payload into collider and
 * component pointers, and dispatches the results on this component's own manager. The collider
 * lists are plain pointer records kept apart from the actor's shapes, and dependent colliders are
 * told when this component goes.
 */
#include "physics/components/PhysicsActorComponent.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/Actor.h"
#include "physics/EventIds.h"
#include "physics/RigidActor.h"
#include "physics/RigidDynamic.h"
#include "physics/Shape.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/Scene.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace
{
// The shape's user data is the collider set by ColliderComponent::SetShape. A null shape maps to
// null.
ColliderComponent* ColliderOf(physics::Shape* aShape)
{
    return aShape != nullptr ? static_cast<ColliderComponent*>(aShape->GetUserData()) : nullptr;
}

// Queued hook of the actor's event manager. An event for a rested component wakes its fixed step,
// so the event gets reposted.
void WakeOnQueuedEvents(void* aComponent)
{
    static_cast<PhysicsActorComponent*>(aComponent)->WakeFixedStep();
}

PhysicsActorComponent* ComponentOf(physics::Actor* aActor)
{
    return aActor != nullptr ? static_cast<PhysicsActorComponent*>(aActor->GetUserData()) : nullptr;
}

// Returns false when the payload is not of type From, and the caller logs it. The id stays the
// same; only the payload changes type.
template <typename From, typename To>
bool RepostPair(const CommonUtilities::Event& aEvent, CommonUtilities::TEventManager& aTarget)
{
    const From* from = std::any_cast<From>(&aEvent.myPayload);
    if (from == nullptr)
        return false;
    To to;
    to.collider = ColliderOf(from->shape);
    to.otherCollider = ColliderOf(from->otherShape);
    to.otherActor = ComponentOf(from->otherActor);
    aTarget.QueueEvent(aEvent.myId, std::any(to));
    return true;
}
} // namespace

PhysicsActorComponent::~PhysicsActorComponent()
{
    // Events still pending for the actor must map to no component.
    if (myActor != nullptr)
    {
        myActor->SetUserData(nullptr);
        myActor->GetEventManager().SetQueuedHook(nullptr, nullptr);
    }
    myColliders.clear();
    // Each dependent collider drops its cached pointer to this component before the component is
    // freed.
    for (ColliderComponent* collider : myDependentColliders)
        collider->ForgetPhysicsActorComponent(this);
    myDependentColliders.clear();
    physics::Object::Release(&myActor);
    myActor = nullptr;
}

// The new actor gains its reference before the old one is released, so setting the held actor
// again cannot free it. The hook leaves the old actor's manager first, so that actor no longer
// wakes this component.
void PhysicsActorComponent::SetActor(physics::Actor* aActor)
{
    if (aActor != nullptr)
        aActor->AddReference();
    if (myActor != nullptr)
        myActor->GetEventManager().SetQueuedHook(nullptr, nullptr);
    physics::Object::Release(&myActor);
    myActor = aActor;
    if (myActor != nullptr)
    {
        myActor->SetUserData(this);
        myActor->GetEventManager().SetQueuedHook(&WakeOnQueuedEvents, this);
    }
    WakeFixedStep();
}

void PhysicsActorComponent::RestWhenIdle()
{
    // Without an actor the snapshot never catches up, so such a component stays awake; a NaN owner
    // never equals its snapshot and is tried again each step.
    if (myActor == nullptr || HasTransformChanged())
        return;
    // Events waiting in either the actor's manager or the listener still need PostPhysicsUpdate,
    // so the component stays awake.
    if (myActor->GetEventManager().HasQueuedEvents() || myListener.GetQueuedCount() != 0)
        return;
    RestFixedStep();
}

physics::Scene* PhysicsActorComponent::GetPhysicsSceneOrWarn() const
{
    GameObject* owner = GetOwner();
    ::Scene* scene = owner != nullptr ? owner->GetScene() : nullptr;
    physics::Scene* world = scene != nullptr ? scene->GetPhysicsScene() : nullptr;
    if (world == nullptr)
        LogPhysicsEngine.Log(Logger::LogLevel::Warning, "'{}' has no physics scene; its physics actor is not created.",
                             owner != nullptr ? owner->GetName() : std::string("?"));
    return world;
}

void PhysicsActorComponent::OnStart()
{
    // Without an actor nothing is subscribed: an unbound listener would join the global manager.
    if (myActor == nullptr)
        return;
    // Subscribes the five simulation events that RepostEvents converts.
    myListener.SetEventManager(&myActor->GetEventManager());
    myListener.Subscribe(physics::EventIds::CollisionEnter);
    myListener.Subscribe(physics::EventIds::TriggerEnter);
    myListener.Subscribe(physics::EventIds::CollisionExit);
    myListener.Subscribe(physics::EventIds::TriggerExit);
    myListener.Subscribe(physics::EventIds::ContactPoint);
}

bool PhysicsActorComponent::HasTransformChanged() const
{
    // A NaN element never equals itself, so such a matrix always reads as changed.
    const CommonUtilities::Matrix4x4<float> current = GetOwner()->GetTransform().GetGlobalMatrix();
    // Without an early exit the sixteen compares become a few vector compares (every actor, every step).
    int differs = 0;
    for (std::size_t i = 0; i < 16; ++i)
        differs |= !(current[i] == myTransformSnapshot[i]);
    return differs != 0;
}

void PhysicsActorComponent::UpdateTransformSnapshot()
{
    myTransformSnapshot = GetOwner()->GetTransform().GetGlobalMatrix();
}

void PhysicsActorComponent::PushPose()
{
    auto* actor = static_cast<physics::RigidActor*>(myActor);
    if (actor == nullptr || !HasTransformChanged())
        return;
    // The snapshot is refreshed before the pose is taken from it, so the next step sees no change
    // unless the owner moves again. The offset is added in world space and is not rotated. The
    // rotation offset is multiplied on the right of the owner's rotation, and scale is discarded.
    UpdateTransformSnapshot();
    CommonUtilities::Vector3f translation;
    CommonUtilities::Vector3f scale;
    Quaternion rotation;
    myTransformSnapshot.Decompose(translation, rotation, scale);
    // The wrapper refuses non-finite poses itself, so a NaN owner is tried again each step.
    actor->SetPosition(translation + myOffset);
    actor->SetRotation(rotation * myRotationOffset);
}

void PhysicsActorComponent::GetStartPose(CommonUtilities::Vector3f& aOutPosition, Quaternion& aOutRotation) const
{
    // The outputs are reset first, so every early return leaves default values. A zero-length
    // rotation is refused as well, because it cannot be normalized.
    aOutPosition = {};
    aOutRotation = {};
    if (GetOwner() == nullptr)
        return;
    CommonUtilities::Vector3f translation;
    CommonUtilities::Vector3f scale;
    Quaternion rotation;
    GetOwner()->GetTransform().GetGlobalMatrix().Decompose(translation, rotation, scale);
    const CommonUtilities::Vector3f position = translation + myOffset;
    rotation = rotation * myRotationOffset;
    const bool isFinite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
                          std::isfinite(rotation.w) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
                          std::isfinite(rotation.z) && rotation.LengthSqr() > 0.0f;
    if (!isFinite)
        return;
    aOutPosition = position;
    aOutRotation = rotation.GetNormalized();
}

void PhysicsActorComponent::FixedUpdate()
{
    PushPose();
}

void PhysicsActorComponent::RepostEvents()
{
    // The actor dispatches first, so its events land in myListener. Unknown ids are passed over
    // silently, and a known id with a payload of another type is logged and dropped. All reposted
    // events are dispatched together at the end, after the whole queue has been read.
    if (myActor == nullptr)
        return;
    myActor->DispatchEvents();
    CommonUtilities::Event event;
    while (myListener.PollEvent(event))
    {
        bool isKnown = true;
        bool isRead = false;
        if (event.myId == physics::EventIds::CollisionEnter)
            isRead = RepostPair<physics::Actor::EventCollisionEnter, EventCollisionEnter>(event, myEventManager);
        else if (event.myId == physics::EventIds::CollisionExit)
            isRead = RepostPair<physics::Actor::EventCollisionExit, EventCollisionExit>(event, myEventManager);
        else if (event.myId == physics::EventIds::TriggerEnter)
            isRead = RepostPair<physics::Actor::EventTriggerEnter, EventTriggerEnter>(event, myEventManager);
        else if (event.myId == physics::EventIds::TriggerExit)
            isRead = RepostPair<physics::Actor::EventTriggerExit, EventTriggerExit>(event, myEventManager);
        else if (event.myId == physics::EventIds::ContactPoint)
        {
            // This payload carries the contact's position, normal and impulse along with the
            // pointers, so it cannot go through RepostPair.
            if (const auto* from = std::any_cast<physics::Actor::EventContactPoint>(&event.myPayload))
            {
                EventContactPoint to;
                to.collider = ColliderOf(from->shape);
                to.otherCollider = ColliderOf(from->otherShape);
                to.otherActor = ComponentOf(from->otherActor);
                to.position = from->position;
                to.normal = from->normal;
                to.impulse = from->impulse;
                myEventManager.QueueEvent(event.myId, std::any(to));
                isRead = true;
            }
        }
        else
            isKnown = false;
        if (isKnown && !isRead)
            LogPhysicsEngine.Log(Logger::LogLevel::Error,
                                 "'{}': physics event {:#010x} carries a payload of the wrong type; dropped.",
                                 GetOwner()->GetName(), event.myId.myHash);
    }
    myEventManager.DispatchQueuedEvents();
}

void PhysicsActorComponent::PostPhysicsUpdate()
{
    RepostEvents();
}

bool PhysicsActorComponent::AddCollider(ColliderComponent* aCollider)
{
    // Only null is refused, so the same collider can be recorded twice. RemoveCollider below takes
    // out every copy and reports whether there was one.
    if (aCollider == nullptr)
        return false;
    myColliders.push_back(aCollider);
    return true;
}

bool PhysicsActorComponent::RemoveCollider(ColliderComponent* aCollider)
{
    const auto newEnd = std::remove(myColliders.begin(), myColliders.end(), aCollider);
    const bool wasRecorded = newEnd != myColliders.end();
    myColliders.erase(newEnd, myColliders.end());
    return wasRecorded;
}

void PhysicsActorComponent::AddDependentCollider(ColliderComponent* aCollider)
{
    // Unlike in myColliders, each collider appears here only once.
    if (std::find(myDependentColliders.begin(), myDependentColliders.end(), aCollider) == myDependentColliders.end())
        myDependentColliders.push_back(aCollider);
}

void PhysicsActorComponent::ForgetCollider(ColliderComponent* aCollider)
{
    // Both lists lose every entry for the collider.
    std::erase(myDependentColliders, aCollider);
    std::erase(myColliders, aCollider);
}

void PhysicsActorComponent::SetKinematic(bool aIsKinematic)
{
    auto* body = dynamic_cast<physics::RigidDynamic*>(myActor);
    if (body == nullptr)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning, "'{}': SetKinematic needs a rigid dynamic actor; ignored.",
                             GetOwner() != nullptr ? GetOwner()->GetName() : std::string("?"));
        return;
    }
    // A controller's capsule only ever follows its moves: simulated, it would fall away from them.
    if (body->IsController())
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "'{}': SetKinematic does not apply to a character controller, whose capsule stays kinematic; ignored.",
            GetOwner() != nullptr ? GetOwner()->GetName() : std::string("?"));
        return;
    }
    // The flags are 16 bits, and ~ promotes to int, hence the casts back. Turning kinematic also
    // clears continuous collision detection in the same write.
    std::uint16_t flags = body->GetRigidBodyFlags();
    if (aIsKinematic)
    {
        flags &= static_cast<std::uint16_t>(~physics::RigidBodyFlags::EnableCCD);
        flags |= physics::RigidBodyFlags::Kinematic;
    }
    else
        flags &= static_cast<std::uint16_t>(~physics::RigidBodyFlags::Kinematic);
    // This is read before the flags are written, so it compares against the old state. Asking for
    // the state the body already has rewrites the flags but skips OnKinematicChanged.
    const bool changed = body->IsKinematic() != aIsKinematic;
    body->SetRigidBodyFlags(flags);
    if (changed)
        OnKinematicChanged();
}
