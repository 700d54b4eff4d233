#pragma once
// Private to the physics library's .cpp files. What the pair scan needs to know of a Bullet
// collision object, one cache line per object, in the order of the world's object array. Reading
// it in place of the object's user pointer, its Bullet shape, the wrapper shape and the actor
// spares the scan most of its cache misses (the broadphase filter reads only the actor, where the
// table's checks cost more than they save).
// Any change to what a record holds (an actor added or removed, a shape attached, detached or
// changed, actor flags or body kind) marks the table stale; the scene rebuilds it before the next
// step. A stale table, or a record that names another object, finds nothing: the scan then
// describes the object from its wrappers directly.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace physics
{
class RigidActor;
class Shape;

struct alignas(64) ObjectRecord
{
    enum Bits : std::uint8_t
    {
        Trigger = 1,    // a trigger shape's own object; `shape` is the trigger
        Controller = 2, // the actor is a character controller
        Simulation = 4, // `shape` has the simulation flag
    };

    const btCollisionObject* object = nullptr;
    RigidActor* actor = nullptr; // null for an object no wrapper owns
    // A trigger's shape, or the shape of a body made of one shape; null for a compound body.
    Shape* shape = nullptr;
    const btCompoundShape* compound = nullptr;
    std::uint32_t layer = 0; // of `shape`
    std::uint32_t mask = 0;
    std::uint8_t bits = 0;

    bool IsTrigger() const { return (bits & Trigger) != 0; }
    bool IsController() const { return (bits & Controller) != 0; }
    bool IsSimulationShape() const { return (bits & Simulation) != 0; }
    // The actor's shape that a contact point's index names (Bullet's child index in a compound).
    Shape* ShapeAt(int aChildIndex) const;

    // The record of an object, read from its wrappers.
    static ObjectRecord Describe(const btCollisionObject* aObject);
};

class ObjectTable
{
public:
    void Invalidate() { myIsCurrent = false; }
    bool IsCurrent() const { return myIsCurrent; }
    // Counts the rebuilds: records read under one generation hold while it lasts.
    std::uint32_t Generation() const { return myGeneration; }
    // Rebuilds every record from the world's objects, if stale.
    void Refresh(const btCollisionObject* const* aObjects, int aCount);
    // The object's record, or null when the table is stale or does not hold the object.
    const ObjectRecord* Find(const btCollisionObject* aObject) const
    {
        const auto index = static_cast<std::size_t>(aObject->getWorldArrayIndex());
        if (!myIsCurrent || index >= myRecords.size() || myRecords[index].object != aObject)
            return nullptr;
        return &myRecords[index];
    }

private:
    std::vector<ObjectRecord> myRecords;
    std::uint32_t myGeneration = 0;
    bool myIsCurrent = false;
};
} // namespace physics
