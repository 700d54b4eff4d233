#include "physics/PairTracker.h"

#include "physics/Actor.h"
#include "physics/BulletConversions.h"
#include "physics/FilterShader.h"
#include "physics/RigidActor.h"
#include "physics/Shape.h"

namespace physics
{
namespace
{
bool Interact(const Shape* aFirst, const Shape* aSecond)
{
    return ShapesInteract(aFirst->GetLayer(), aFirst->GetMask(), aSecond->GetLayer(), aSecond->GetMask());
}
} // namespace

void PairTracker::Scan(btDispatcher& aDispatcher, SimulationCallbackManager& aCallbacks)
{
    myCurrentSolidIndex.clear();
    myCurrentSolids.clear();
    myManifolds.clear();
    myCurrentTriggers.clear();
    myNewTriggers.clear();

    const int manifoldCount = aDispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        const btPersistentManifold* manifold = aDispatcher.getManifoldByIndexInternal(m);
        const int pointCount = manifold->getNumContacts();
        if (pointCount == 0)
            continue;
        const PairSide side0 = ResolveObject(manifold->getBody0());
        const PairSide side1 = ResolveObject(manifold->getBody1());
        if (!side0.actor || !side1.actor || side0.actor == side1.actor)
            continue;

        if (side0.trigger || side1.trigger)
        {
            if (side0.trigger && side1.trigger)
                continue;
            const bool triggerFirst = side0.trigger != nullptr;
            const PairSide& trigger = triggerFirst ? side0 : side1;
            const PairSide& other = triggerFirst ? side1 : side0;
            for (int p = 0; p < pointCount; ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // A trigger counts only what truly overlaps it, not what merely comes near.
                if (point.getDistance() > 0.0f)
                    continue;
                Shape* otherShape = ChildShape(other.compound, triggerFirst ? point.m_index1 : point.m_index0);
                if (!otherShape || !otherShape->IsSimulationShape() || !Interact(trigger.trigger, otherShape))
                    continue;
                const Key key{trigger.trigger, otherShape};
                if (myCurrentTriggers.count(key))
                    continue;
                myCurrentTriggers.emplace(key, TriggerTouch{trigger.actor, trigger.trigger, other.actor, otherShape});
                if (!myTriggers.count(key))
                    myNewTriggers.push_back(key);
            }
            continue;
        }

        // Solid pair: touching while the manifold holds a point between shapes that interact.
        Shape* shape0 = nullptr;
        Shape* shape1 = nullptr;
        for (int p = 0; p < pointCount && !shape0; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Shape* first = ChildShape(side0.compound, point.m_index0);
            Shape* second = ChildShape(side1.compound, point.m_index1);
            if (first && second && first->IsSimulationShape() && second->IsSimulationShape() && Interact(first, second))
            {
                shape0 = first;
                shape1 = second;
            }
        }
        if (!shape0)
            continue;
        const Key key = OrderedKey(side0.actor, side1.actor);
        auto [it, isNew] = myCurrentSolidIndex.try_emplace(key, myCurrentSolids.size());
        if (isNew)
        {
            CurrentSolid solid;
            solid.touch = SolidTouch{side0.actor, side1.actor, shape0, shape1};
            myCurrentSolids.push_back(solid);
        }
        CurrentSolid& solid = myCurrentSolids[it->second];
        ManifoldRef ref;
        ref.manifold = manifold;
        ref.swapped = solid.touch.actor0 != side0.actor;
        ref.next = solid.firstManifold;
        solid.firstManifold = myManifolds.size();
        myManifolds.push_back(ref);
    }

    std::vector<SimulationCallbackManager::ContactRecord>& points = aCallbacks.GetContactScratch();
    points.clear();

    // Pairs broken by removals, then pairs whose last touch was lost, then first touches.
    for (const SolidTouch& broken : myBrokenSolids)
    {
        SimulationCallbackManager::ContactPair pair{broken.actor0, broken.actor1, broken.shape0, broken.shape1, false, true};
        aCallbacks.onContact(pair, points);
    }
    myBrokenSolids.clear();
    for (auto it = mySolids.begin(); it != mySolids.end();)
    {
        if (myCurrentSolidIndex.count(it->first))
        {
            ++it;
            continue;
        }
        const SolidTouch& lost = it->second;
        SimulationCallbackManager::ContactPair pair{lost.actor0, lost.actor1, lost.shape0, lost.shape1, false, true};
        aCallbacks.onContact(pair, points);
        it = mySolids.erase(it);
    }
    for (const CurrentSolid& solid : myCurrentSolids)
    {
        const Key key = OrderedKey(solid.touch.actor0, solid.touch.actor1);
        if (!mySolids.emplace(key, solid.touch).second)
            continue;
        CollectPoints(solid, points);
        SimulationCallbackManager::ContactPair pair{solid.touch.actor0, solid.touch.actor1, solid.touch.shape0,
                                                    solid.touch.shape1, true, false};
        aCallbacks.onContact(pair, points);
    }

    for (const TriggerTouch& broken : myBrokenTriggers)
        aCallbacks.onTrigger(broken.triggerActor, broken.trigger, broken.otherActor, broken.other, false);
    myBrokenTriggers.clear();
    for (auto it = myTriggers.begin(); it != myTriggers.end();)
    {
        if (myCurrentTriggers.count(it->first))
        {
            ++it;
            continue;
        }
        const TriggerTouch& lost = it->second;
        aCallbacks.onTrigger(lost.triggerActor, lost.trigger, lost.otherActor, lost.other, false);
        it = myTriggers.erase(it);
    }
    for (const Key& key : myNewTriggers)
    {
        const TriggerTouch& touch = myCurrentTriggers.at(key);
        myTriggers.emplace(key, touch);
        aCallbacks.onTrigger(touch.triggerActor, touch.trigger, touch.otherActor, touch.other, true);
    }
}

void PairTracker::CollectPoints(const CurrentSolid& aSolid, std::vector<SimulationCallbackManager::ContactRecord>& aOut) const
{
    aOut.clear();
    for (std::size_t index = aSolid.firstManifold; index != NoManifold; index = myManifolds[index].next)
    {
        const ManifoldRef& ref = myManifolds[index];
        const float sign = ref.swapped ? -1.0f : 1.0f;
        for (int p = 0; p < ref.manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = ref.manifold->getContactPoint(p);
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 normal = point.m_normalWorldOnB * sign;
            SimulationCallbackManager::ContactRecord record;
            record.position = ToCentimetres((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            record.normal = ToVector(normal);
            record.impulse = ToVector(normal * point.getAppliedImpulse() * CentimetresPerMetre);
            aOut.push_back(record);
        }
    }
}

void PairTracker::OnShapeRemoved(const Shape* aShape)
{
    for (auto& [key, touch] : mySolids)
    {
        if (touch.shape0 == aShape)
            touch.shape0 = nullptr;
        if (touch.shape1 == aShape)
            touch.shape1 = nullptr;
    }
    for (auto it = myTriggers.begin(); it != myTriggers.end();)
    {
        TriggerTouch& touch = it->second;
        if (touch.trigger != aShape && touch.other != aShape)
        {
            ++it;
            continue;
        }
        if (touch.trigger == aShape)
            touch.trigger = nullptr;
        if (touch.other == aShape)
            touch.other = nullptr;
        myBrokenTriggers.push_back(touch);
        it = myTriggers.erase(it);
    }
    for (SolidTouch& broken : myBrokenSolids)
    {
        if (broken.shape0 == aShape)
            broken.shape0 = nullptr;
        if (broken.shape1 == aShape)
            broken.shape1 = nullptr;
    }
    for (TriggerTouch& broken : myBrokenTriggers)
    {
        if (broken.trigger == aShape)
            broken.trigger = nullptr;
        if (broken.other == aShape)
            broken.other = nullptr;
    }
}

void PairTracker::OnActorRemoved(const Actor* aActor)
{
    for (auto it = mySolids.begin(); it != mySolids.end();)
    {
        SolidTouch& touch = it->second;
        if (touch.actor0 != aActor && touch.actor1 != aActor)
        {
            ++it;
            continue;
        }
        if (touch.actor0 == aActor)
        {
            touch.actor0 = nullptr;
            touch.shape0 = nullptr;
        }
        else
        {
            touch.actor1 = nullptr;
            touch.shape1 = nullptr;
        }
        myBrokenSolids.push_back(touch);
        it = mySolids.erase(it);
    }
    for (auto it = myTriggers.begin(); it != myTriggers.end();)
    {
        TriggerTouch& touch = it->second;
        if (touch.triggerActor != aActor && touch.otherActor != aActor)
        {
            ++it;
            continue;
        }
        if (touch.triggerActor == aActor)
        {
            touch.triggerActor = nullptr;
            touch.trigger = nullptr;
        }
        else
        {
            touch.otherActor = nullptr;
            touch.other = nullptr;
        }
        myBrokenTriggers.push_back(touch);
        it = myTriggers.erase(it);
    }
    // Pairs broken earlier keep no pointer to the leaving actor either.
    for (SolidTouch& broken : myBrokenSolids)
    {
        if (broken.actor0 == aActor)
            broken.actor0 = nullptr, broken.shape0 = nullptr;
        if (broken.actor1 == aActor)
            broken.actor1 = nullptr, broken.shape1 = nullptr;
    }
    for (TriggerTouch& broken : myBrokenTriggers)
    {
        if (broken.triggerActor == aActor)
            broken.triggerActor = nullptr, broken.trigger = nullptr;
        if (broken.otherActor == aActor)
            broken.otherActor = nullptr, broken.other = nullptr;
    }
}
} // namespace physics
