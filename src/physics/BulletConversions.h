#pragma once
// Private to the physics library's .cpp files: the boundary between the engine's centimetres and
// (w, x, y, z) quaternions and Bullet's metres and (x, y, z, w) quaternions, and the way from a
// Bullet object back to its wrapper.

#include "foundation/CachePrefetch.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace physics
{
class Actor;
class RigidActor;
class Shape;

inline constexpr float MetresPerCentimetre = 0.01f;
inline constexpr float CentimetresPerMetre = 100.0f;

// Box collision margin, m: small enough for centimetre steps and ledges, large enough for GJK to
// stay robust. Boxes keep their outer size (Bullet moves the margin inside).
inline constexpr float BoxMargin = 0.005f;
// Contacts are kept (and pairs count as touching) within this distance, m, as PhysX's contact
// offset of 2 cm at its length scale of 100.
inline constexpr float ContactDistance = 0.02f;

inline btVector3 ToBullet(const CommonUtilities::Vector3f& aCentimetres)
{
    return btVector3(aCentimetres.x, aCentimetres.y, aCentimetres.z) * MetresPerCentimetre;
}
inline CommonUtilities::Vector3f ToCentimetres(const btVector3& aMetres)
{
    return {aMetres.x() * CentimetresPerMetre, aMetres.y() * CentimetresPerMetre, aMetres.z() * CentimetresPerMetre};
}
inline CommonUtilities::Vector3f ToVector(const btVector3& aVector)
{
    return {aVector.x(), aVector.y(), aVector.z()};
}
inline btVector3 ToBtVector(const CommonUtilities::Vector3f& aVector)
{
    return {aVector.x, aVector.y, aVector.z};
}
inline btQuaternion ToBullet(const Quaternion& aRotation)
{
    return btQuaternion(aRotation.x, aRotation.y, aRotation.z, aRotation.w);
}
inline Quaternion ToQuaternion(const btQuaternion& aRotation)
{
    return Quaternion(aRotation.w(), aRotation.x(), aRotation.y(), aRotation.z());
}
inline btTransform ToBullet(const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation)
{
    return btTransform(ToBullet(aRotation), ToBullet(aPosition));
}

inline bool IsFinite(const CommonUtilities::Vector3f& aVector)
{
    return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
}
inline bool IsFinite(const Quaternion& aRotation)
{
    return std::isfinite(aRotation.w) && std::isfinite(aRotation.x) && std::isfinite(aRotation.y) &&
           std::isfinite(aRotation.z) && aRotation.LengthSqr() > 0.0f;
}

// Cache-line requests for the pointers the step's own passes follow, made a few entries ahead of
// the walk: the hardware cannot guess these addresses. They change nothing but timing; a layout
// other than Bullet 3.24's (below) only makes them miss.

// A manifold's point count and body pointers: the 48 bytes after its four points.
inline void PrefetchManifoldCount(const btPersistentManifold* aManifold)
{
    PrefetchBytes(reinterpret_cast<const char*>(aManifold) + sizeof(btPersistentManifold) - 48, 48);
}
// A collision object's world transform (after the vtable pointer).
inline void PrefetchPose(const btCollisionObject* aObject)
{
    PrefetchBytes(&aObject->getWorldTransform(), sizeof(btTransform));
}
// The line of a collision object's world-array index and activation state.
inline void PrefetchObjectState(const btCollisionObject* aObject)
{
    __builtin_prefetch(reinterpret_cast<const char*>(aObject) + 240);
}

// What a Bullet collision object stands for (its user index); the user pointer is the wrapper.
enum ObjectTag : int
{
    ActorBodyTag = 1,     // user pointer: the RigidActor
    TriggerObjectTag = 2, // user pointer: the trigger Shape
};

// One side of a Bullet pair, led back to the wrappers.
struct PairSide
{
    RigidActor* actor = nullptr;
    Shape* trigger = nullptr;                  // set for a trigger object
    const btCompoundShape* compound = nullptr; // an actor body made of a compound
    Shape* single = nullptr;                   // an actor body that is its one shape

    // The actor's shape that a contact point's index names (Bullet's child index in a compound).
    Shape* ShapeAt(int aChildIndex) const;
};

PairSide ResolveObject(const btCollisionObject* aObject);

// An object's actor and whether the object is a trigger, without looking at its shapes: what the
// broadphase filter needs of every overlapping pair, every step.
struct ObjectActor
{
    RigidActor* actor = nullptr;
    bool trigger = false;
};
ObjectActor ActorOfObject(const btCollisionObject* aObject);
// Whether a broadphase proxy belongs to a wrapper's object (an actor body or a trigger).
bool IsWrapperObject(const btBroadphaseProxy* aProxy);
// The shape a query hit names: a trigger object's shape, a body's only shape or its compound
// child (Bullet reports the child index as the triangle index).
Shape* ShapeOfHit(const btCollisionObject* aObject, const btCollisionWorld::LocalShapeInfo* aInfo);
} // namespace physics
