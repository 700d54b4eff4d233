#include "gameplay/player/PlayerMovementComponent.h"

#include "assets/PlayerSettingsAsset.h"
#include "physics/CapsuleController.h"
#include "physics/Scene.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"

#include <algorithm>
#include <cmath>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;

namespace
{
constexpr float MovementGroundTurnSnap = 0.4f; // turn factors at or above this count as facing
constexpr float MovementStartLift = 500.0f;    // cm the player starts above its placement

Vector2f PlanarDirection(const Vector3f& aVelocity)
{
    return Vector2f(aVelocity.x, aVelocity.z).GetNormalized();
}

// aVector without its part along aNormal (a zero normal takes nothing away).
Vector3f AlongGround(const Vector3f& aVector, const Vector3f& aNormal)
{
    const float normalSqr = aNormal.LengthSqr();
    return normalSqr > 0.0f ? aVector - aNormal * (aNormal.Dot(aVector) / normalSqr) : aVector;
}
} // namespace

Vector3f PlayerMovementComponent::Gravity() const
{
    const physics::CapsuleController* controller = myCapsule ? myCapsule->GetController() : nullptr;
    const physics::Scene* world = controller ? controller->GetScene() : nullptr;
    return world ? world->GetDesc().gravity : Vector3f();
}

float PlayerMovementComponent::CapsuleHeight() const
{
    // The drawn player trails the capsule by up to a physics step, by how much depending on the
    // frame rate; the capsule is where its last step left it plus what it has gathered since.
    const physics::CapsuleController* controller = myCapsule ? myCapsule->GetController() : nullptr;
    if (!controller)
        return GetOwner()->GetTransform().GetPosition().y;
    return controller->GetFootPosition().y + myCapsule->GetDisplacement().y;
}

bool PlayerMovementComponent::CanStandOn(const Vector3f& aNormal) const
{
    const physics::CapsuleController* controller = myCapsule ? myCapsule->GetController() : nullptr;
    const float length = aNormal.Length();
    if (!controller || !(length > 0.0f))
        return false;
    // The controller's walkable rule with its tolerance, so an exact 45° ramp is stood on.
    const float limit = controller->GetSlopeLimit();
    return limit <= 0.0f || controller->GetUpDirection().Dot(aNormal) / length >= limit - 1.0e-5f;
}

PlayerMovementComponent::PlayerMovementComponent()
{
    SetPasses(PassUpdate);
}

void PlayerMovementComponent::OnStart()
{
    myCapsule = GetOwner()->GetComponent<CapsuleControllerComponent>();
    GetOwner()->GetTransform().MoveUp(MovementStartLift);
}

void PlayerMovementComponent::ApplySettings(const PlayerSettings& someSettings)
{
    const PlayerSettings& s = someSettings;
    mySlideTurnCoEfficient = s.mySlideTurnCoEfficient;
    myAirKickTurnCoEfficient = s.myAirKickTurnCoEfficient;
    myRotationSpeed = s.myRotationSpeed;
    myFearMultiplier = s.myFearMultiplier;
    myBubbleEnterDuration = s.myBubbleEnterDuration;
    myWalkMaxVelocity = s.myWalkMaxVelocity;
    mySlideMaxVelocity = s.mySlideMaxVelocity;
    myAirborneMaxVelocity = s.myAirborneMaxVelocity;
    myWalkForce = s.myWalkForce;
    myAirMovementForce = s.myAirMovementForce;
    mySlideForce = s.mySlideForce;
    myBreakFriction = s.myBreakFriction;
    myMaxJumpBreakCoEfficient = s.myMaxJumpBreakCoEfficient;
}

void PlayerMovementComponent::AddSteering(const Vector2f& aDirection)
{
    myInput += aDirection;
}

void PlayerMovementComponent::SetFear(float aFear)
{
    myFear = aFear;
}

void PlayerMovementComponent::CapJumpAbove(float aRise)
{
    // Armed at the drawn player, which on a landing frame still trails the capsule down by up to
    // a step, a jump made there would rise that much higher before the cap.
    myJumpCapHeight = CapsuleHeight() + aRise;
    myJumpCapArmed = true;
}

void PlayerMovementComponent::ReleaseJumpCap()
{
    myJumpCapArmed = false;
}

float PlayerMovementComponent::TurnTowards(const Vector2f& aDirection, float aTime)
{
    Transform& transform = GetOwner()->GetTransform();
    const Vector3f look(aDirection.x, 0.0f, aDirection.y);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    Vector3f forward = transform.GetForward();
    float c = aDirection.Dot(Vector2f(forward.x, forward.z));
    if (c >= myFacingThreshold)
    {
        transform.LookInDirection(look, up);
        return 1.0f;
    }
    const Vector3f right = transform.GetRight();
    const float sign = aDirection.Dot(Vector2f(right.x, right.z)) >= 0.0f ? 1.0f : -1.0f;
    transform.Rotate(Vector3f(0.0f, sign * myRotationSpeed * aTime, 0.0f));
    forward = transform.GetForward();
    c = aDirection.Dot(Vector2f(forward.x, forward.z));
    if (c >= myFacingThreshold)
    {
        transform.LookInDirection(look, up);
        return 1.0f;
    }
    return (c + 1.0f) * 0.5f;
}

void PlayerMovementComponent::Update(float aDeltaTime)
{
    myInput.Normalize();
    if (myCapsule)
    {
        switch (myMode)
        {
        case PlayerMovementMode::Ground:
            UpdateGround(aDeltaTime);
            break;
        case PlayerMovementMode::Air:
            UpdateAir(aDeltaTime);
            break;
        case PlayerMovementMode::AirKick:
            UpdateAirKick(aDeltaTime);
            break;
        case PlayerMovementMode::Slide:
            UpdateSliding(aDeltaTime);
            break;
        case PlayerMovementMode::SlideJump:
            UpdateSlideJump(aDeltaTime);
            break;
        case PlayerMovementMode::BubbleEnter:
            UpdateBubbleEnter(aDeltaTime);
            break;
        case PlayerMovementMode::BubbleTurn:
            if (myInput.LengthSqr() > 0.0f)
                TurnTowards(myInput, aDeltaTime * 0.6f);
            break;
        case PlayerMovementMode::Stop:
            myCapsule->SetVelocity(Vector3f());
            break;
        case PlayerMovementMode::None:
            break;
        }
    }
    // The player's components are done with the frame: the capsule's next Update adds gravity by this.
    if (myCapsule)
        myAppliedGravityScale = myCapsule->GetGravityScale();
    myInput = Vector2f();
}

void PlayerMovementComponent::ScaleGroundInput(float aDeltaTime)
{
    const float fear = std::clamp(myFear, 0.0f, 1.0f) * (myFearMultiplier - 1.0f) + 1.0f;
    // Last frame's speed already carries the fear factor; stepping on from it and scaling again
    // would compound the factor into a crawl that depends on the frame rate. The step goes on
    // from the unscared speed, so the player settles at the factor times the walking maximum.
    const float current = fear > 0.0f ? myCapsule->GetVelocity().Length() / fear : 0.0f;
    const float speed = std::min(myWalkMaxVelocity, current + aDeltaTime * myWalkForce);
    float turn = TurnTowards(myInput, aDeltaTime);
    if (turn >= MovementGroundTurnSnap)
        turn = 1.0f;
    myInput = myInput * (fear * turn * speed);
}

void PlayerMovementComponent::CapHorizontal(float aMaxSpeed)
{
    const Vector3f velocity = myCapsule->GetVelocity();
    if (velocity.x * velocity.x + velocity.z * velocity.z > aMaxSpeed * aMaxSpeed)
        myCapsule->SetHorizontalVelocity(PlanarDirection(velocity) * aMaxSpeed);
}

void PlayerMovementComponent::UpdateGround(float aDeltaTime)
{
    const bool hasInput = myInput.LengthSqr() > 0.0f;
    const float brake = std::exp(aDeltaTime * myBreakFriction);
    if (!myCapsule->IsGrounded())
    {
        if (!hasInput)
        {
            const Vector3f velocity = myCapsule->GetVelocity();
            myCapsule->SetHorizontalVelocity(Vector2f(velocity.x, velocity.z) * brake);
        }
        else
        {
            ScaleGroundInput(aDeltaTime);
            myCapsule->SetHorizontalVelocity(myInput);
        }
        return;
    }
    if (!hasInput)
    {
        // The velocity already runs along the slope: turning it by the slope again each frame would
        // lift it off the ground. Only what points off the ground plane goes before the brake.
        const Vector3f normal = myCapsule->GetGroundNormal();
        Vector3f along = AlongGround(myCapsule->GetVelocity(), normal);
        // Ground the player may stand on holds it against gravity's pull along it, which the capsule
        // added this frame: else the brake and the pull settle at a creep down every slope. The
        // scale is the one the capsule used, not the one the controller has set since (after a
        // respawn that pull was none, and taking it away pushed the player up a stale slope).
        if (CanStandOn(normal))
            along -= AlongGround(Gravity() * (myAppliedGravityScale * aDeltaTime), normal);
        myCapsule->SetVelocity(along * brake);
    }
    else
    {
        ScaleGroundInput(aDeltaTime);
        myCapsule->SetVelocity(myCapsule->RotateToGroundNormal(Vector3f(myInput.x, 0.0f, myInput.y)));
    }
    const Vector3f n = myCapsule->GetGroundNormal();
    const float k = n.Dot(myCapsule->GetVelocity());
    if (k * n.LengthSqr() < 0.0f)
        myCapsule->AddVelocity(n * -k);
}

void PlayerMovementComponent::UpdateAir(float aDeltaTime)
{
    const Vector3f velocity = myCapsule->GetVelocity();
    const float horizontal = Vector2f(velocity.x, velocity.z).Length();
    if (myInput.LengthSqr() == 0.0f)
    {
        if (horizontal > myAirborneMaxVelocity)
            myCapsule->SetHorizontalVelocity(PlanarDirection(velocity) * myAirborneMaxVelocity);
    }
    else
    {
        const float speed = std::min(myAirborneMaxVelocity, horizontal + aDeltaTime * myAirMovementForce);
        const float turn = TurnTowards(myInput, aDeltaTime);
        myCapsule->SetHorizontalVelocity(myInput * (turn * speed));
    }
    if (!myCapsule->IsGrounded() && myJumpCapArmed)
    {
        if (CapsuleHeight() > myJumpCapHeight)
            myCapsule->AddVelocity(Vector3f(0.0f, aDeltaTime * myMaxJumpBreakCoEfficient, 0.0f));
        if (myCapsule->GetVelocity().y < 0.0f)
            myJumpCapArmed = false;
    }
}

void PlayerMovementComponent::UpdateAirKick(float aDeltaTime)
{
    if (myInput.LengthSqr() > 0.0f)
    {
        const float push = aDeltaTime * myAirMovementForce;
        const float turn = TurnTowards(myInput, aDeltaTime * myAirKickTurnCoEfficient);
        const float weight = (turn + 1.0f) * 0.5f;
        myCapsule->AddVelocity(Vector3f(myInput.x * push * weight, 0.0f, myInput.y * push * weight));
    }
    CapHorizontal(myAirborneMaxVelocity);
    if (!myCapsule->IsGrounded() && myJumpCapArmed)
    {
        if (CapsuleHeight() > myJumpCapHeight)
            myCapsule->AddVelocity(Vector3f(0.0f, -std::fabs(myCapsule->GetVelocity().y * 0.125f), 0.0f));
        if (myCapsule->GetVelocity().y < 0.0f)
            myJumpCapArmed = false;
    }
}

void PlayerMovementComponent::UpdateSliding(float aDeltaTime)
{
    const float push = aDeltaTime * mySlideForce;
    if (myInput.LengthSqr() > 0.0f)
        TurnTowards(myInput, aDeltaTime * mySlideTurnCoEfficient);
    const Vector3f forward = GetOwner()->GetTransform().GetForward().GetNormalized();
    const float maxSqr = mySlideMaxVelocity * mySlideMaxVelocity;
    if (!myCapsule->IsGrounded())
    {
        myCapsule->AddVelocity(forward * push);
        if (myCapsule->GetVelocity().LengthSqr() > maxSqr)
            myCapsule->SetHorizontalVelocity(PlanarDirection(myCapsule->GetVelocity()) * mySlideMaxVelocity);
        return;
    }
    myCapsule->AddVelocity(myCapsule->RotateToGroundNormal(forward * push));
    if (myCapsule->GetVelocity().LengthSqr() > maxSqr)
        myCapsule->SetVelocity(myCapsule->GetVelocity().GetNormalized() * mySlideMaxVelocity);
}

void PlayerMovementComponent::UpdateSlideJump(float aDeltaTime)
{
    const Vector3f forward = GetOwner()->GetTransform().GetForward().GetNormalized();
    myCapsule->AddVelocity(myCapsule->RotateToGroundNormal(forward * (aDeltaTime * mySlideForce)));
    if (myInput.LengthSqr() > 0.0f)
        myCapsule->AddVelocity(
            myCapsule->RotateToGroundNormal(Vector3f(myInput.x, 0.0f, myInput.y) * (aDeltaTime * myAirMovementForce)));
    const Vector3f velocity = myCapsule->GetVelocity();
    if (velocity.x * velocity.x + velocity.z * velocity.z > mySlideMaxVelocity * mySlideMaxVelocity)
    {
        const Vector2f direction = PlanarDirection(velocity);
        myCapsule->SetHorizontalVelocity(direction * mySlideMaxVelocity);
        TurnTowards(direction, aDeltaTime);
    }
}

void PlayerMovementComponent::EnterBubble(const Vector3f& aStart, const Vector3f& aTarget)
{
    myBubbleStart = aStart;
    myBubbleTarget = aTarget;
    myBubbleTime = 0.0f;
}

void PlayerMovementComponent::UpdateBubbleEnter(float aDeltaTime)
{
    myBubbleTime += aDeltaTime;
    // A zero duration would make 0/0 in a zero-length frame: the move is then already done.
    const float k = myBubbleEnterDuration > 0.0f ? std::clamp(myBubbleTime / myBubbleEnterDuration, 0.0f, 1.0f) : 1.0f;
    GetOwner()->GetTransform().SetPosition(CommonUtilities::Lerp(myBubbleStart, myBubbleTarget, k));
}
