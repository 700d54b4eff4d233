/*
 * Drives a capsule controller from a game object. Update integrates gravity into the velocity,
 * adds it to a displacement carried across frames, and eases the owner along by a share of the
 * last step's movement. FixedUpdate moves the controller by the carried displacement and
 * dispatches its events. PostPhysicsUpdate measures how far that step moved the controller and
 * removes velocity running into touched surfaces. Contact points are read from the component's own
 * event manager and grounded events from the controller's. When the controller is grounded, a
 * ground normal is found by ray and sweep, and RotateToGroundNormal uses it.
 */
#include "physics/components/CapsuleControllerComponent.h"

#include "physics/CapsuleController.h"
#include "physics/EventIds.h"
#include "physics/PhysicsEngine.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "physics/components/ControllerCapsuleColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/Transform.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <memory>

using Vector3f = CommonUtilities::Vector3f;

namespace
{
// Size of the stack buffer that SweepGround fills in FindGroundNormal.
constexpr unsigned int GroundHitCapacity = 10;
const Vector3f DefaultUp{0.0f, 1.0f, 0.0f};
} // namespace

CapsuleControllerComponent::~CapsuleControllerComponent()
{
    // The listeners are detached before the controller is released, because the grounded listener
    // points at the controller's event manager.
    myContactListener.SetEventManager(nullptr);
    myGroundedListener.SetEventManager(nullptr);
    physics::Object::Release(&myController);
    myController = nullptr;
}

void CapsuleControllerComponent::OnAttach(GameObject* aOwner)
{
    myContactListener.SetEventManager(&myEventManager);
    myContactListener.Subscribe(physics::EventIds::ContactPoint);

    physics::Scene* world = GetPhysicsSceneOrWarn();
    if (world == nullptr)
        return;
    physics::CapsuleControllerDesc desc;
    desc.radius = 25.0f;
    desc.height = 125.0f;
    desc.scaleCoeff = 0.95f;
    desc.stepOffset = 10.0f;
    desc.contactOffset = 0.1f;
    // 0.7853982 is π/4.
    desc.slopeAngle = 0.7853982f;
    desc.upDirection = DefaultUp;
    desc.climbingMode = physics::ClimbingMode::Easy;
    desc.material = world->GetPhysicsEngine() != nullptr ? world->GetPhysicsEngine()->GetDefaultMaterial() : nullptr;
    desc.layer = 1;
    desc.mask = 0xffffffffu;
    physics::Shape* shape = nullptr;
    // On failure myController stays null, and every method below then returns early or gives a
    // default.
    if (!world->CreateCapsuleController(myController, shape, desc))
    {
        myController = nullptr;
        return;
    }
    SetActor(myController);
    // The first step always places the controller at the owner + offset, also for an owner that
    // starts at the origin unturned, whose matrix equals the identity snapshot.
    myTransformSnapshot[0] = std::numeric_limits<float>::quiet_NaN();
    myGroundedListener.SetEventManager(&myController->GetEventManager());
    myGroundedListener.Subscribe(physics::EventIds::ControllerGrounded);
    // Physics events on the controller's capsule name this collider.
    aOwner->AddComponent<ControllerCapsuleColliderComponent>(shape, Quaternion());
    physics::Object::Release(&shape);
}

void CapsuleControllerComponent::Update(float aDeltaTime)
{
    if (myController == nullptr)
        return;
    physics::Scene* world = myController->GetScene();
    const float stepRate = world->GetStepRate();
    // The check is taken before this component moves the owner below, so only moves by others
    // count.
    const bool wasMovedByOthers = HasTransformChanged();

    Transform& transform = GetOwner()->GetTransform();
    if (stepRate > 0.0f)
        transform.SetPosition(transform.GetPosition() + myStepDisplacement * (aDeltaTime / stepRate));
    // A move by someone else (a respawn) keeps the old snapshot, so the next step places the
    // controller at the owner's new position.
    if (!wasMovedByOthers)
        UpdateTransformSnapshot();

    if (myController->IsGrounded())
        FindGroundNormal();
    else
        myGroundNormal = myController->GetUpDirection();

    // The displacement keeps growing over frames until FixedUpdate hands it to the controller and
    // clears it.
    myVelocity += world->GetDesc().gravity * (myGravityScale * aDeltaTime);
    myDisplacement += myVelocity * aDeltaTime;
}

void CapsuleControllerComponent::FindGroundNormal()
{
    const Vector3f up = myController->GetUpDirection();
    myGroundNormal = up;
    const Vector3f foot = myController->GetFootPosition();
    const float reach = myController->GetHeight() * 0.5f;
    const std::uint32_t mask = myController->GetMask();
    physics::QueryHit ray;
    // Only if a ray half the controller's height long, cast straight down from the foot, hits
    // something other than a trigger does the sweep run; otherwise the normal stays the up
    // direction.
    if (!myController->GetScene()->Raycast(foot, -up, reach, &ray, mask, physics::LayerFilterNoTriggers))
        return;
    physics::QueryHit hits[GroundHitCapacity];
    const unsigned int count = myController->SweepGround(hits, GroundHitCapacity, reach, mask);
    float nearest = 0.0f;
    bool found = false;
    // The count is also capped at the buffer size, so a larger count from SweepGround never reads
    // past the array.
    for (unsigned int i = 0; i < count && i < GroundHitCapacity; ++i)
    {
        const physics::QueryHit& hit = hits[i];
        // Hits without a position or normal, and hits on the controller's own shape, cannot give a
        // ground normal.
        if (!hit.hasPosition || !hit.hasNormal || myController->HasShape(hit.shape))
            continue;
        // Squared distances compare in the same order as distances, so no square root is needed to
        // find the nearest hit.
        const float distance = (hit.position - foot).LengthSqr();
        if (!found || distance < nearest)
        {
            nearest = distance;
            myGroundNormal = hit.normal;
            found = true;
        }
    }
}

void CapsuleControllerComponent::FixedUpdate()
{
    if (myController == nullptr)
        return;
    PushPose();
    // Recorded before the move so PostPhysicsUpdate can tell how far this step moved the owner.
    myPositionBeforeMove = GetOwner()->GetTransform().GetPosition();
    myController->Move(myDisplacement, 1.0f, myController->GetScene()->GetStepRate());
    myDisplacement = {};
    myController->DispatchEvents();
}

void CapsuleControllerComponent::PostPhysicsUpdate()
{
    if (myController == nullptr)
        return;
    RepostEvents();
    Vector3f position;
    Quaternion rotation;
    myController->GetGlobalPose(position, rotation);
    // The step's movement is the controller's new position, less the offset, less where the owner
    // stood before the move.
    myStepDisplacement = position - myOffset - myPositionBeforeMove;
    CorrectVelocity();
}

void CapsuleControllerComponent::CorrectVelocity()
{
    // Contact points take priority: when any arrived this step, grounded events are still drained
    // but change nothing.
    bool sawContact = false;
    CommonUtilities::Event event;
    while (myContactListener.PollEvent(event))
    {
        if (event.myId != physics::EventIds::ContactPoint)
            continue;
        const auto* contact = std::any_cast<EventContactPoint>(&event.myPayload);
        if (contact == nullptr)
            continue;
        sawContact = true;
        // Towards the controller; only the part of the velocity running into the surface goes.
        const Vector3f normal = contact->normal.GetNormalized();
        const float into = normal.Dot(myVelocity);
        // A negative dot means the velocity runs against a normal that points at the controller.
        // With velocity (3, -5, 0) and normal (0, 1, 0), into is -5 and the velocity becomes (3,
        // 0, 0); sideways motion is kept.
        if (into < 0.0f)
            myVelocity -= normal * into;
    }
    while (myGroundedListener.PollEvent(event))
    {
        if (event.myId != physics::EventIds::ControllerGrounded || sawContact)
            continue;
        const float into = myGroundNormal.Dot(myVelocity);
        if (into < 0.0f)
            myVelocity -= myGroundNormal * into;
    }
}

void CapsuleControllerComponent::SetHorizontalVelocity(const CommonUtilities::Vector2f& aVelocity)
{
    // The 2D y component drives world z, and vertical velocity is left to gravity and corrections.
    myVelocity.x = aVelocity.x;
    myVelocity.z = aVelocity.y;
}

bool CapsuleControllerComponent::IsGrounded() const
{
    return myController != nullptr && myController->IsGrounded();
}

Vector3f CapsuleControllerComponent::GetUpDirection() const
{
    return myController != nullptr ? myController->GetUpDirection() : DefaultUp;
}

float CapsuleControllerComponent::GetHeight() const
{
    return myController != nullptr ? myController->GetHeight() : 0.0f;
}

float CapsuleControllerComponent::GetRadius() const
{
    return myController != nullptr ? myController->GetRadius() : 0.0f;
}

void CapsuleControllerComponent::SetHeight(float aHeight)
{
    if (myController != nullptr)
        myController->SetHeight(aHeight);
}

void CapsuleControllerComponent::SetRadius(float aRadius)
{
    if (myController != nullptr)
        myController->SetRadius(aRadius);
}

void CapsuleControllerComponent::SetStepOffset(float aStepOffset)
{
    if (myController != nullptr)
        myController->SetStepOffset(aStepOffset);
}

void CapsuleControllerComponent::SetLayer(int aLayer)
{
    if (myController != nullptr)
        myController->SetLayer(static_cast<std::uint32_t>(aLayer));
}

Vector3f CapsuleControllerComponent::RotateToGroundNormal(const Vector3f& aVector) const
{
    // A zero normal gives no rotation.
    if (myGroundNormal.x == 0.0f && myGroundNormal.y == 0.0f && myGroundNormal.z == 0.0f)
        return aVector;
    const Vector3f up = GetUpDirection();
    const Vector3f axis = up.Cross(myGroundNormal).GetNormalized();
    // No axis, as when the ground normal equals the up direction, means no turn is needed.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
        return aVector;
    // The clamp keeps rounding from pushing the dot product outside acos's range of −1 to 1.
    const float angle = std::acos(std::clamp(up.Dot(myGroundNormal), -1.0f, 1.0f));
    const float halfSin = std::sin(angle * 0.5f);
    Quaternion turn(std::cos(angle * 0.5f), axis.x * halfSin, axis.y * halfSin, axis.z * halfSin);
    turn.Normalize();
    const Vector3f r(turn.x, turn.y, turn.z);
    // Rotates the vector by the unit quaternion: v(w² − r·r) + 2r(r·v) + 2w(r×v).
    return aVector * (turn.w * turn.w - r.Dot(r)) + r * (2.0f * r.Dot(aVector)) + r.Cross(aVector) * (2.0f * turn.w);
}

void CapsuleControllerComponent::Resize(float aHeight, float aRadius, float aAnchor)
{
    if (myController == nullptr)
        return;
    const float oldHeight = myController->GetHeight();
    const float oldRadius = myController->GetRadius();
    myController->Resize(aHeight, aRadius, aAnchor);
    // The controller refuses sizes it cannot take; the offset follows only what it took.
    const float newLength = 2.0f * myController->GetRadius() + myController->GetHeight();
    const float oldLength = 2.0f * oldRadius + oldHeight;
    // Equal lengths mean the controller refused the sizes or kept the same length, so the offset
    // stays.
    if (newLength == oldLength)
        return;
    // Half the length change, scaled by 1 − aAnchor, moves the offset along up. Going from height
    // 100, radius 25 to height 80 with anchor 0 gives (130 − 150) * 1 * 0.5 = −10; with anchor 1
    // the offset does not move.
    const float change = (newLength - oldLength) * (1.0f - aAnchor) * 0.5f;
    SetOffset(myOffset + myController->GetUpDirection() * change);
}
