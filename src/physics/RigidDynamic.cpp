/*
 * Gives a rigid actor mass, inertia and a dynamic or kinematic kind. Attaching or detaching a
 * solid shape recomputes mass and inertia from the shapes' volumes at unit density, and every body
 * refresh calls OnBodyRefreshed to push the mass into Bullet and size swept-sphere CCD from the
 * thinnest shape. Kinematic motion is requested with SetKinematicTarget and applied once by
 * ApplyKinematicTarget; a teleport or a switch to dynamic drops a pending target.
 */
#include "physics/RigidDynamic.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/Scene.h"
#include "physics/Shape.h"

#include <algorithm>
#include <numbers>

namespace physics
{
namespace
{
// PhysX's inertia of a body without shapes, (1, 1, 1) mass·cm², in mass·m².
constexpr float DefaultInertia = 1.0e-4f;

// Volume in cm³; negative for a shape without one (a plane).
float Volume(const Geometry& aGeometry)
{
    constexpr float pi = std::numbers::pi_v<float>;
    switch (aGeometry.kind)
    {
    case GeometryKind::Box:
        // Full edges are twice the half extents: 2x · 2y · 2z.
        return 8.0f * aGeometry.halfExtents.x * aGeometry.halfExtents.y * aGeometry.halfExtents.z;
    case GeometryKind::Sphere:
        return 4.0f / 3.0f * pi * aGeometry.radius * aGeometry.radius * aGeometry.radius;
    case GeometryKind::Capsule:
        // A cylinder of length 2·halfHeight plus two end caps that together make one sphere.
        // Example: radius 1, halfHeight 1 gives π·(2 + 4/3) ≈ 10.47.
        return pi * aGeometry.radius * aGeometry.radius *
               (2.0f * aGeometry.halfHeight + 4.0f / 3.0f * aGeometry.radius);
    default:
        // Planes and any other kind land here, which RecalculateMassAndInertia treats as failure.
        return -1.0f;
    }
}

// Smallest distance from the shape's centre to its surface, m.
float InnerRadius(const Geometry& aGeometry)
{
    switch (aGeometry.kind)
    {
    case GeometryKind::Box:
        // Half extents are in cm and are converted to m. Example: half extents (50, 10, 30) give
        // 0.1.
        return std::min({aGeometry.halfExtents.x, aGeometry.halfExtents.y, aGeometry.halfExtents.z}) *
               MetresPerCentimetre;
    case GeometryKind::Sphere:
    case GeometryKind::Capsule:
        return aGeometry.radius * MetresPerCentimetre;
    default:
        // Zero leaves the shape out of the CCD radius.
        return 0.0f;
    }
}
} // namespace

RigidDynamic::~RigidDynamic() = default;

void RigidDynamic::Initialize(Scene& aScene, const RigidDynamicDesc& aDesc)
{
    myDesc = aDesc;
    // Stored normalized so the body starts from a unit rotation.
    myDesc.rotation = myDesc.rotation.GetNormalized();
    // Placeholder inertia; nothing is attached yet, so no recompute.
    myInertia = {DefaultInertia, DefaultInertia, DefaultInertia};
    CreateBody(aScene, IsKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic, myDesc.position, myDesc.rotation);
    SetName(myDesc.name.c_str());
    SetActorFlags(myDesc.actorFlags);
    SetRigidBodyFlags(myDesc.rigidBodyFlags);
    // Each setter refreshes the body; the flags come before the mass so SetMass's refresh sees the
    // final kind.
    SetMass(myDesc.mass);
}

bool RigidDynamic::AttachShape(Shape* aShape)
{
    if (!AttachShapeToBody(aShape))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning, "[ RigidDynamic.cpp->RigidDynamic::AttachShape ] Failed to "
                                                        "attach Shape! physx::PxRigidActor::attachShape failed!");
        return false;
    }
    // Kinematic bodies get zero mass in Bullet and triggers add no mass, so neither needs a
    // recompute.
    if (!IsKinematic() && !aShape->IsTrigger() && !RecalculateMassAndInertia())
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidDynamic.cpp->RigidDynamic::AttachShape ] Failed to update mass and inertia of RigidDynamic! "
            "RigidDynamic::RecalculateMassAndInertia failed!");
    }
    return true;
}

bool RigidDynamic::DetachShape(Shape* aShape)
{
    DetachShapeFromBody(aShape);
    if (!IsKinematic() && !RecalculateMassAndInertia())
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidDynamic.cpp->RigidDynamic::DetachShape ] Failed to update mass and inertia of RigidDynamic! "
            "RigidDynamic::RecalculateMassAndInertia failed!");
    }
    return true;
}

void RigidDynamic::SetPosition(const CommonUtilities::Vector3f& aPosition)
{
    // Dropping the target first keeps ApplyKinematicTarget from moving the body back after the
    // teleport.
    myHasKinematicTarget = false;
    RigidActor::SetPosition(aPosition);
}

void RigidDynamic::SetRotation(const Quaternion& aRotation)
{
    myHasKinematicTarget = false;
    RigidActor::SetRotation(aRotation);
}

void RigidDynamic::SetRigidBodyFlags(std::uint16_t aFlags)
{
    myDesc.rigidBodyFlags = aFlags;
    // The kind follows the kinematic flag; RefreshBody then re-applies mass, zero for kinematic,
    // and the activation state.
    myBodyKind = IsKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (!IsKinematic())
        myHasKinematicTarget = false;
    RefreshBody();
}

void RigidDynamic::SetKinematicTarget(const CommonUtilities::Vector3f& aPosition)
{
    if (!IsFinite(aPosition))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidDynamic.cpp->RigidDynamic::SetKinematicTarget ] Refused a kinematic target of RigidDynamic "
            "'{}' that is not finite.",
            GetName());
        return;
    }
    if (!IsKinematic())
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidDynamic.cpp->RigidDynamic::SetKinematicTarget ] RigidDynamic '{}' is not kinematic; use "
            "SetPosition to move a simulated body.",
            GetName());
        return;
    }
    myKinematicTarget = aPosition;
    // The current rotation is captured now; only the position is targeted.
    myKinematicTargetRotation = GetRotation();
    myHasKinematicTarget = true;
}

void RigidDynamic::ApplyKinematicTarget()
{
    if (!myHasKinematicTarget)
        return;
    // One-shot: a target is applied once and then forgotten.
    myHasKinematicTarget = false;
    // Only the current pose moves: Bullet derives the velocity that pushes dynamics from the
    // interpolation pose, which still holds the previous step's.
    GetBody()->setWorldTransform(ToBullet(myKinematicTarget, myKinematicTargetRotation));
}

CommonUtilities::Vector3f RigidDynamic::GetLinearVelocity() const
{
    return GetBody() ? ToCentimetres(GetBody()->getLinearVelocity()) : CommonUtilities::Vector3f();
}

CommonUtilities::Vector3f RigidDynamic::GetAngularVelocity() const
{
    return GetBody() ? ToVector(GetBody()->getAngularVelocity()) : CommonUtilities::Vector3f();
}

bool RigidDynamic::RecalculateMassAndInertia()
{
    float mass = 0.0f;
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    int solidCount = 0;
    for (const Shape* shape : GetShapes())
    {
        if (shape->IsTrigger() || !shape->IsSimulationShape())
            continue;
        const float volume = Volume(shape->GetDesc().geometry);
        // One shape without a volume fails the whole update and leaves the previous mass and
        // inertia.
        if (volume < 0.0f)
        {
            LogPhysicsEngine.Log(
                Logger::LogLevel::Warning,
                "[ RigidDynamic.cpp->RigidDynamic::RecalculateMassAndInertia ] Failed to update mass and inertia of "
                "RigidDynamic! physx::PxRigidBodyExt::updateMassAndInertia failed!");
            return false;
        }
        ++solidCount;
        // Density 1 per cm³; inertia about the actor origin, which stays the centre of mass.
        btVector3 local;
        // Bullet's principal inertia of the shape for a mass equal to its volume, in the shape's
        // own frame.
        shape->GetCollisionShape()->calculateLocalInertia(volume, local);
        const btMatrix3x3 rotation(ToBullet(shape->GetDesc().localRotation.GetNormalized()));
        // Rotated into the actor frame as R · diag(local) · Rᵀ.
        btMatrix3x3 childInertia = rotation.scaled(local) * rotation.transpose();
        const btVector3 offset = ToBullet(shape->GetDesc().localPosition);
        const float d2 = offset.length2();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                childInertia[row][column] += volume * ((row == column ? d2 : 0.0f) - offset[row] * offset[column]);
        inertia = btMatrix3x3(inertia[0] + childInertia[0], inertia[1] + childInertia[1], inertia[2] + childInertia[2]);
        mass += volume;
    }
    if (solidCount == 0)
    {
        // No simulation shape: mass 1 and the default inertia, so the body still simulates.
        myMass = 1.0f;
        myInertia = {DefaultInertia, DefaultInertia, DefaultInertia};
    }
    else
    {
        myMass = mass;
        // Bullet keeps a diagonal inertia in the body frame; the products of inertia are dropped.
        myInertia = {inertia[0][0], inertia[1][1], inertia[2][2]};
    }
    RefreshBody();
    return true;
}

void RigidDynamic::SetMass(float aMass)
{
    // Zero passes the check, and ApplyMass then gives Bullet zero mass.
    if (!std::isfinite(aMass) || aMass < 0.0f)
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ RigidDynamic.cpp->RigidDynamic::SetMass ] Refused mass {} of RigidDynamic '{}': it must be finite "
            "and not negative.",
            aMass, GetName());
        return;
    }
    myMass = aMass;
    RefreshBody();
}

void RigidDynamic::OnBodyRefreshed()
{
    // Mass first, so the CCD settings come from the same refresh.
    ApplyMass();
    btRigidBody* body = GetBody();
    float inner = 0.0f;
    if (myDesc.rigidBodyFlags & RigidBodyFlags::EnableCCD)
    {
        for (const Shape* shape : GetShapes())
        {
            if (shape->IsTrigger() || !shape->IsSimulationShape())
                continue;
            const float radius = InnerRadius(shape->GetDesc().geometry);
            // Example: a box of half extents (50, 10, 30) and a sphere of radius 20 give 0.1, the
            // box's thinnest half.
            if (radius > 0.0f)
                inner = inner > 0.0f ? std::min(inner, radius) : radius;
        }
    }
    // Swept-sphere CCD once a step moves the body further than its thinnest half.
    body->setCcdMotionThreshold(inner);
    // With CCD off or no sized shape both are zero, which turns Bullet's CCD off; the swept sphere
    // stays inside the thinnest shape.
    body->setCcdSweptSphereRadius(inner * 0.9f);
}

void RigidDynamic::ApplyMass()
{
    btRigidBody* body = GetBody();
    // Kinematic bodies and zero mass both go in as zero mass with zero inertia.
    if (IsKinematic() || myMass <= 0.0f)
        body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    else
        body->setMassProps(myMass, ToBtVector(myInertia));
    // Refreshes Bullet's world-space inverse inertia from the new diagonal and the current
    // rotation.
    body->updateInertiaTensor();
}
} // namespace physics
