/*
 * Wraps one Bullet collision shape together with its description and lets the description's layer,
 * mask, geometry, local pose and flags change after creation. Each setter updates the description
 * and, while the shape is attached, calls OnShapeChanged on the actor so it can apply the change.
 * Changes that replace the Bullet shape or move it between the compound and a trigger object first
 * call RemoveShapeFromBullet, so the actor drops the old state before it changes. While this Shape
 * owns a Bullet shape, that shape's user pointer points back here. BuildCollisionShape turns a
 * Geometry into a new Bullet shape, scaling sphere and capsule sizes by MetresPerCentimetre.
 */
#include "physics/Shape.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/RigidActor.h"

#include <fmt/format.h>

#include <algorithm>

namespace physics
{
namespace
{
bool IsPositive(float aSize)
{
    // std::isfinite is needed because positive infinity would pass the > 0 test on its own; NaN
    // fails both tests.
    return std::isfinite(aSize) && aSize > 0.0f;
}
} // namespace

Shape::Shape(const ShapeDesc& aDesc, btCollisionShape* aShape) : myDesc(aDesc), myShape(aShape)
{
    // Code that holds only the Bullet shape can get back to this Shape through the user pointer.
    myShape->setUserPointer(this);
}

Shape::~Shape()
{
    // The actor hears of the destruction while the Bullet shape still exists, so it can drop its
    // references before the delete below.
    if (myActor)
        myActor->OnShapeDestroyed(this);
    myShape->setUserPointer(nullptr);
    delete myShape;
}

btCollisionShape* Shape::BuildCollisionShape(const Geometry& aGeometry, std::string& aOutError)
{
    switch (aGeometry.kind)
    {
    case GeometryKind::Box: {
        const CommonUtilities::Vector3f& half = aGeometry.halfExtents;
        if (!IsPositive(half.x) || !IsPositive(half.y) || !IsPositive(half.z))
        {
            aOutError = fmt::format("Box half extents ({}, {}, {}) must be finite and greater than zero.", half.x,
                                    half.y, half.z);
            return nullptr;
        }
        // The margin is the smaller of BoxMargin and a quarter of the smallest half extent in
        // metres. For half extents (50, 10, 20), the smallest is 10, so the cap is 10 *
        // MetresPerCentimetre * 0.25, which keeps a thin box from having a margin out of scale
        // with its size.
        auto* box = new btBoxShape(ToBullet(half));
        const float smallest = std::min({half.x, half.y, half.z}) * MetresPerCentimetre;
        box->setMargin(std::min(BoxMargin, smallest * 0.25f));
        return box;
    }
    case GeometryKind::Sphere:
        if (!IsPositive(aGeometry.radius))
        {
            aOutError = fmt::format("Sphere radius {} must be finite and greater than zero.", aGeometry.radius);
            return nullptr;
        }
        return new btSphereShape(aGeometry.radius * MetresPerCentimetre);
    case GeometryKind::Capsule:
        // A half height of zero is accepted and gives a capsule with no straight part.
        // btCapsuleShapeX takes the full straight length, so the half height is doubled.
        if (!IsPositive(aGeometry.radius) || !std::isfinite(aGeometry.halfHeight) || aGeometry.halfHeight < 0.0f)
        {
            aOutError = fmt::format("Capsule radius {} must be finite and greater than zero and half height {} finite "
                                    "and not negative.",
                                    aGeometry.radius, aGeometry.halfHeight);
            return nullptr;
        }
        return new btCapsuleShapeX(aGeometry.radius * MetresPerCentimetre,
                                   2.0f * aGeometry.halfHeight * MetresPerCentimetre);
    case GeometryKind::Plane:
        // The plane's geometry fields are not read: the plane is always the one with normal +x
        // through the local origin.
        return new btStaticPlaneShape(btVector3(1.0f, 0.0f, 0.0f), 0.0f);
    case GeometryKind::ConvexMesh:
        aOutError = "Convex-mesh geometry (kind 5) is not supported.";
        return nullptr;
    default:
        aOutError = fmt::format("Unknown geometry kind {}.", aGeometry.kind);
        return nullptr;
    }
}

void Shape::SetLayer(std::uint32_t aLayer)
{
    myDesc.layer = aLayer;
    if (myActor)
        myActor->OnShapeChanged(this);
}

void Shape::SetMask(std::uint32_t aMask)
{
    myDesc.mask = aMask;
    if (myActor)
        myActor->OnShapeChanged(this);
}

bool Shape::SetGeometry(const Geometry& aGeometry)
{
    std::string error;
    // The new shape is built before anything is touched, so on failure the old Bullet shape and
    // description stay as they were.
    btCollisionShape* shape = BuildCollisionShape(aGeometry, error);
    if (!shape)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning,
                             "[ Shape.cpp->Shape::SetGeometry ] Failed to set geometry of Shape '{}'! {}", myDesc.name,
                             error);
        return false;
    }
    // The actor lets go of the old Bullet shape before it is deleted.
    RigidActor* actor = myActor;
    // Detach from the actor first, because the actor may still reference the old Bullet shape that
    // is deleted below.
    if (actor)
        actor->RemoveShapeFromBullet(this);
    myShape->setUserPointer(nullptr);
    delete myShape;
    myShape = shape;
    myShape->setUserPointer(this);
    // The stored geometry changes only after a successful build, so GetDesc always matches the
    // live Bullet shape.
    myDesc.geometry = aGeometry;
    if (actor)
        actor->OnShapeChanged(this);
    return true;
}

void Shape::SetLocalPose(const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation)
{
    if (!IsFinite(aPosition) || !IsFinite(aRotation))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ Shape.cpp->Shape::SetLocalPose ] Refused a local pose of Shape '{}' that is not finite.", myDesc.name);
        return;
    }
    myDesc.localPosition = aPosition;
    // Only the normalized rotation is stored; the position is stored as given.
    myDesc.localRotation = aRotation.GetNormalized();
    if (myActor)
        myActor->OnShapeChanged(this);
}

void Shape::SetTrigger(bool aIsTrigger)
{
    std::uint16_t flags = myDesc.flags;
    // Trigger and simulation bits are made to exclude each other, and all other bits are kept.
    // With flags 11 (simulation, query, visualization), SetTrigger(true) gives (11 & ~1) | 4 = 14.
    if (aIsTrigger)
        flags = static_cast<std::uint16_t>((flags & ~ShapeFlags::SimulationShape) | ShapeFlags::TriggerShape);
    else
        flags = static_cast<std::uint16_t>((flags & ~ShapeFlags::TriggerShape) | ShapeFlags::SimulationShape);
    SetFlags(flags);
}

void Shape::SetFlags(std::uint16_t aFlags)
{
    // Bits outside the four known flags are dropped. Unchanged flags return early, so the actor is
    // not made to remove and re-add the shape for nothing.
    aFlags &= ShapeFlags::All;
    if (aFlags == myDesc.flags)
        return;
    // A shape moves between its actor's compound and a trigger object of its own: take it out
    // under the old flags, put it back under the new ones.
    RigidActor* actor = myActor;
    if (actor)
        actor->RemoveShapeFromBullet(this);
    myDesc.flags = aFlags;
    if (actor)
        actor->OnShapeChanged(this);
}
} // namespace physics
