/*
 * Builds the records that ObjectTable serves. Describe reads one object's wrappers, and Refresh
 * writes each record at its object's world array index, which is where Find looks.
 */
#include "physics/ObjectTable.h"

#include "physics/BulletConversions.h"
#include "physics/RigidActor.h"
#include "physics/Shape.h"

namespace physics
{
ObjectRecord ObjectRecord::Describe(const btCollisionObject* aObject)
{
    ObjectRecord record;
    record.object = aObject;
    const PairSide side = ResolveObject(aObject);
    if (!side.actor)
        return record;
    record.actor = side.actor;
    record.compound = side.compound;
    // A compound body has neither, so shape, layer and mask stay empty; ShapeAt then resolves the
    // shape point by point.
    record.shape = side.trigger ? side.trigger : side.single;
    if (side.trigger)
        record.bits |= Trigger;
    if (side.actor->IsController())
        record.bits |= Controller;
    if (record.shape)
    {
        record.layer = record.shape->GetLayer();
        record.mask = record.shape->GetMask();
        if (record.shape->IsSimulationShape())
            record.bits |= Simulation;
    }
    return record;
}

Shape* ObjectRecord::ShapeAt(int aChildIndex) const
{
    if (shape)
        return shape;
    if (!compound || aChildIndex < 0 || aChildIndex >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(compound->getChildShape(aChildIndex)->getUserPointer());
}

void ObjectTable::Refresh(const btCollisionObject* const* aObjects, int aCount)
{
    // A current table is kept even if aObjects changed; only Invalidate forces a rebuild.
    if (myIsCurrent)
        return;
    myRecords.resize(static_cast<std::size_t>(aCount));
    for (int i = 0; i < aCount; ++i)
        myRecords[static_cast<std::size_t>(i)] = ObjectRecord::Describe(aObjects[i]);
    // Readers that stored a generation, such as the pair scan, learn from the new one that their
    // earlier records may no longer hold.
    ++myGeneration;
    myIsCurrent = true;
}
} // namespace physics
