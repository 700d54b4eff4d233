/*
 * Couples the owner's transform to a dynamic physics body. OnAttach creates the body at the start
 * pose with mass 10, hands it to the base and subscribes to the body's Moved events. Each fixed
 * step, FixedUpdate pushes the transform into the body and, for a kinematic body, turns a pending
 * displacement into a kinematic target. PostPhysicsUpdate then drains the Moved events and writes
 * the body's pose back, minus the offsets. Between steps, Update extrapolates an awake simulated
 * body with gravity and the last angular velocity. myVelocity is shared: a velocity while
 * simulated, a pending displacement while kinematic.
 */
#include "physics/components/RigidDynamicComponent.h"

#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "foundation/Timer.h"
#include "physics/EventIds.h"
#include "physics/RigidDynamic.h"
#include "physics/Scene.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Unchecked downcast of the actor this component made in OnAttach; a null actor stays null, so
// callers test the result.
physics::RigidDynamic* BodyOf(physics::Actor* aActor)
{
    return static_cast<physics::RigidDynamic*>(aActor);
}

// Exact comparison: any nonzero component counts as a pending displacement.
bool IsZero(const CommonUtilities::Vector3f& aVector)
{
    return aVector.x == 0.0f && aVector.y == 0.0f && aVector.z == 0.0f;
}
} // namespace

RigidDynamicComponent::~RigidDynamicComponent()
{
    // Before the base lets go of the actor whose manager it is bound to.
    myPoseListener.SetEventManager(nullptr);
}

void RigidDynamicComponent::OnAttach(GameObject* /*aOwner*/)
{
    physics::Scene* world = GetPhysicsSceneOrWarn();
    if (world == nullptr)
        return;
    physics::RigidDynamicDesc desc;
    // The component's address makes the name unique per component.
    desc.name = "RigidDynamic - " + std::to_string(reinterpret_cast<std::uint64_t>(this));
    desc.rigidBodyFlags = 0;
    desc.actorFlags = 5;
    GetStartPose(desc.position, desc.rotation);
    desc.mass = 10.0f;
    physics::RigidDynamic* actor = nullptr;
    // On failure no actor is bound: GetActor stays null and the other methods then skip the body.
    if (!world->CreateRigidDynamic(actor, desc))
        return;
    SetActor(actor);
    // Drops the local pointer's reference; the next line still reads the actor back through
    // GetActor.
    physics::Object::Release(&actor);
    myPoseListener.SetEventManager(&GetActor()->GetEventManager());
    myPoseListener.Subscribe(physics::EventIds::Moved);
}

// False when there is no body.
bool RigidDynamicComponent::IsKinematic() const
{
    return GetActor() != nullptr && BodyOf(GetActor())->IsKinematic();
}

void RigidDynamicComponent::SetPosition(const CommonUtilities::Vector3f& aPosition)
{
    Transform& transform = GetOwner()->GetTransform();
    if (IsKinematic())
    {
        // The displacement from the body's current position is kept; for example, body at (0,0,0)
        // and aPosition (10,0,0) give myVelocity (10,0,0), which FixedUpdate turns into the
        // target.
        myVelocity = aPosition - BodyOf(GetActor())->GetPosition();
        transform.SetPosition(aPosition);
        // Refreshing the snapshot keeps FixedUpdate from reading this move as an outside change,
        // which would discard the displacement.
        UpdateTransformSnapshot();
        return;
    }
    // No snapshot refresh here, so the change is seen and the next push places the body at the new
    // position.
    transform.SetPosition(aPosition);
}

void RigidDynamicComponent::SetMoving(bool aIsMoving)
{
    // The owner and its SoundComponent are both optional; without them only the lever flag is
    // handled.
    SoundComponent* sounds = GetOwner() != nullptr ? GetOwner()->GetComponent<SoundComponent>() : nullptr;
    if (!aIsMoving)
    {
        if (sounds != nullptr)
        {
            sounds->StopSound("PlatformLoop");
            sounds->PlaySound("PlatformImpact");
        }
        return;
    }
    if (sounds != nullptr)
    {
        sounds->PlaySound("PlatformActivated");
        sounds->PlaySound("PlatformLoop");
    }
    // Pulled back, or pulled again after a fall, it is the same lever: the count's next line would
    // call it another.
    if (myIncrementLever && !myLeverAnnounced)
    {
        // Nothing shown resets this flag, so the voice line plays at most once per component.
        myLeverAnnounced = true;
        AudioManager::GetInstance()->PlayLeverVoiceLine();
    }
}

void RigidDynamicComponent::OnKinematicChanged()
{
    // cm/s while simulated, a pending displacement while kinematic: neither survives the switch.
    myVelocity = {};
    myAngularVelocity = {};
}

void RigidDynamicComponent::FixedUpdate()
{
    physics::RigidDynamic* body = BodyOf(GetActor());
    if (body == nullptr)
        return;
    const bool isKinematic = body->IsKinematic();
    // An outside move of a kinematic owner discards the pending displacement; the push then places
    // the body at the new transform.
    if (isKinematic && HasTransformChanged())
        myVelocity = {};
    // The push comes before the target, so the target starts from the pushed position.
    PushPose();
    if (isKinematic && !IsZero(myVelocity))
    {
        // For example, body at (0,0,0) with a pending (10,0,0) gets target (10,0,0); the
        // displacement is then consumed.
        body->SetKinematicTarget(body->GetPosition() + myVelocity);
        myVelocity = {};
    }
}

void RigidDynamicComponent::PostPhysicsUpdate()
{
    // Runs before the body check, so events are reposted even without a body.
    RepostEvents();
    physics::RigidDynamic* body = BodyOf(GetActor());
    if (body == nullptr)
        return;
    CommonUtilities::Event event;
    // Drains every event; each Moved re-reads the current pose, so several give the same result.
    while (myPoseListener.PollEvent(event))
    {
        if (event.myId != physics::EventIds::Moved)
            continue;
        if (!body->IsKinematic())
        {
            // Only a simulated body feeds the velocities; while kinematic, myVelocity holds the
            // pending displacement and must not be overwritten.
            myVelocity = body->GetLinearVelocity();
            myAngularVelocity = body->GetAngularVelocity();
        }
        CommonUtilities::Vector3f position;
        Quaternion rotation;
        body->GetGlobalPose(position, rotation);
        Transform& transform = GetOwner()->GetTransform();
        // The inverse of the offsets: position minus myOffset, and rotation times the conjugate of
        // myRotationOffset.
        transform.SetPosition(position - myOffset);
        transform.SetRotation(rotation * myRotationOffset.GetConjugate());
        // Marks this write as known, so it is not read as an outside move.
        UpdateTransformSnapshot();
    }
}

void RigidDynamicComponent::Update(float /*aDeltaTime*/)
{
    physics::RigidDynamic* body = BodyOf(GetActor());
    if (body == nullptr || body->IsKinematic() || !body->IsAwake())
        return;
    // Someone else moved the owner: the next push places the actor there, not the extrapolation.
    if (HasTransformChanged())
        return;
    Engine* engine = Engine::Get();
    Timer* timer = engine != nullptr ? engine->GetTimer() : nullptr;
    if (timer == nullptr)
        return;
    const float dt = timer->GetDeltaTime();
    // Velocity first, then position (semi-implicit). With gravity (0,-981,0) and dt 0.02 the
    // velocity drops by 19.62 on y.
    myVelocity += body->GetScene()->GetDesc().gravity * dt;
    const float h = dt * 0.5f;
    const float sinH = std::sin(h);
    // w is cos(dt/2) and x, y, z are the angular velocity times sin(dt/2); for dt 0.02, w ≈
    // 0.99995 and sin ≈ 0.0099998.
    Quaternion step(std::cos(h), myAngularVelocity.x * sinH, myAngularVelocity.y * sinH, myAngularVelocity.z * sinH);
    step.Normalize();
    Transform& transform = GetOwner()->GetTransform();
    transform.SetPosition(transform.GetPosition() + myVelocity * dt);
    // Multiplied on the left, the step is applied after the current rotation.
    Quaternion rotation = step * transform.GetRotation();
    rotation.Normalize();
    transform.SetRotation(rotation);
    // The extrapolated pose is snapshotted, so the next step does not treat it as an outside move.
    UpdateTransformSnapshot();
}

bool RigidDynamicComponent::AddCollider(ColliderComponent* aCollider)
{
    // The base registers the collider first; false when it refuses, when there is no body, or when
    // the shape does not attach.
    if (!PhysicsActorComponent::AddCollider(aCollider))
        return false;
    physics::RigidDynamic* body = BodyOf(GetActor());
    return body != nullptr && body->AttachShape(aCollider->GetShape());
}

bool RigidDynamicComponent::RemoveCollider(ColliderComponent* aCollider)
{
    // The base unregisters first; false when it refuses, when there is no body, or when the shape
    // does not detach.
    if (!PhysicsActorComponent::RemoveCollider(aCollider))
        return false;
    physics::RigidDynamic* body = BodyOf(GetActor());
    return body != nullptr && body->DetachShape(aCollider->GetShape());
}
