/*
 * Leads a Bullet collision object back to its wrapper by its user index: actor bodies point to
 * their Actor, trigger objects to their Shape. A null object or any other tag gives empty results.
 */
#include "physics/BulletConversions.h"

#include "physics/RigidActor.h"
#include "physics/Shape.h"

namespace physics
{
PairSide ResolveObject(const btCollisionObject* aObject)
{
    PairSide side;
    if (!aObject)
        return side;
    switch (aObject->getUserIndex())
    {
    case ActorBodyTag:
        // SetActor stores an Actor*, so the pointer is cast through Actor before reaching
        // RigidActor.
        side.actor = static_cast<RigidActor*>(static_cast<Actor*>(aObject->getUserPointer()));
        if (const btCollisionShape* shape = aObject->getCollisionShape())
        {
            // A compound's shape is chosen later, in ShapeAt, by the contact's child index.
            if (shape->isCompound())
                side.compound = static_cast<const btCompoundShape*>(shape);
            else
                side.single = static_cast<Shape*>(shape->getUserPointer());
        }
        break;
    case TriggerObjectTag:
        side.trigger = static_cast<Shape*>(aObject->getUserPointer());
        // A trigger with no shape leaves the actor null as well.
        side.actor = side.trigger ? side.trigger->GetActor() : nullptr;
        break;
    default:
        break;
    }
    return side;
}

ObjectActor ActorOfObject(const btCollisionObject* aObject)
{
    ObjectActor side;
    if (!aObject)
        return side;
    switch (aObject->getUserIndex())
    {
    case ActorBodyTag:
        side.actor = static_cast<RigidActor*>(static_cast<Actor*>(aObject->getUserPointer()));
        break;
    case TriggerObjectTag:
        side.trigger = true;
        if (const auto* shape = static_cast<const Shape*>(aObject->getUserPointer()))
            side.actor = shape->GetActor();
        break;
    default:
        break;
    }
    return side;
}

bool IsWrapperObject(const btBroadphaseProxy* aProxy)
{
    const auto* object = static_cast<const btCollisionObject*>(aProxy->m_clientObject);
    return object && (object->getUserIndex() == ActorBodyTag || object->getUserIndex() == TriggerObjectTag);
}

Shape* ShapeOfHit(const btCollisionObject* aObject, const btCollisionWorld::LocalShapeInfo* aInfo)
{
    const PairSide side = ResolveObject(aObject);
    if (side.trigger)
        return side.trigger;
    // Without shape info the index is -1, which still yields a single-shape body's shape but null
    // for a compound.
    return side.ShapeAt(aInfo ? aInfo->m_triangleIndex : -1);
}

Shape* PairSide::ShapeAt(int aChildIndex) const
{
    if (single)
        return single;
    // With three children, indices -1 or 3 both give null.
    if (!compound || aChildIndex < 0 || aChildIndex >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(compound->getChildShape(aChildIndex)->getUserPointer());
}
} // namespace physics
