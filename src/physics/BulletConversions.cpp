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
        side.actor = static_cast<RigidActor*>(static_cast<Actor*>(aObject->getUserPointer()));
        if (aObject->getCollisionShape() && aObject->getCollisionShape()->isCompound())
            side.compound = static_cast<const btCompoundShape*>(aObject->getCollisionShape());
        break;
    case TriggerObjectTag:
        side.trigger = static_cast<Shape*>(aObject->getUserPointer());
        side.actor = side.trigger ? side.trigger->GetActor() : nullptr;
        break;
    default:
        break;
    }
    return side;
}

Shape* ChildShape(const btCompoundShape* aCompound, int aIndex)
{
    if (!aCompound || aIndex < 0 || aIndex >= aCompound->getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(aCompound->getChildShape(aIndex)->getUserPointer());
}
} // namespace physics
