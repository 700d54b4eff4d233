/*
 * Turns Bullet's persistent manifolds into begin and end reports for solid and trigger pairs. Each
 * scan walks the dispatcher's manifold array once and remembers in myShowings what the manifold at
 * each index showed. A pair's manifold count changes only where that differs from the last scan;
 * pairs whose count crossed zero are listed, then reported, lost before found. Removals queue
 * broken touches and make the next scan recount. ForgetTriggerPoints reuses the last scan's
 * trigger manifold list when the array is unchanged.
 */
#include "physics/PairTracker.h"

#include "physics/Actor.h"
#include "physics/BulletConversions.h"
#include "physics/ErrorCallbackManager.h"
#include "physics/FilterShader.h"
#include "physics/ObjectTable.h"
#include "physics/RigidActor.h"
#include "physics/Shape.h"

#include <algorithm>

namespace physics
{
namespace
{
bool Interact(const Shape* aFirst, const Shape* aSecond)
{
    // The layer rule read from the wrapper shapes themselves, for shapes that no record holds.
    return ShapesInteract(aFirst->GetLayer(), aFirst->GetMask(), aSecond->GetLayer(), aSecond->GetMask());
}

// The object's record in the table, or one described now into aScratch.
const ObjectRecord& Lookup(const ObjectTable& aObjects, const btCollisionObject* aObject, ObjectRecord& aScratch)
{
    if (const ObjectRecord* record = aObjects.Find(aObject))
        return *record;
    // The scratch is overwritten by the next Lookup that uses it, which is why CollectSolids keeps
    // one per side.
    aScratch = ObjectRecord::Describe(aObject);
    return aScratch;
}

// A trigger manifold's points, unless the coming step does not test it (the dispatcher's own rule:
// at least one side active). Bullet's clearManifold reads every point only to hand its user data
// to a destroyed-callback; without one (we install none) the count alone is dropped, and the
// points' lines stay out of the cache until the narrowphase writes the new ones.
void ForgetPoints(btPersistentManifold& aManifold)
{
    // With both sides asleep the points are kept, so the trigger pair stays shown until one side
    // wakes.
    if (!aManifold.getBody0()->isActive() && !aManifold.getBody1()->isActive())
        return;
    // An installed destroyed or ended callback must see every point, so the full clear is used
    // whenever either is set.
    if (gContactDestroyedCallback || gContactEndedCallback)
        aManifold.clearManifold();
    else
        aManifold.setNumContacts(0);
}

// How far ahead of the scan a manifold's count, and the objects of a manifold with points, are asked for.
constexpr int ManifoldsAhead = 32;
constexpr int ObjectsAhead = 16;
// Points a manifold holds at most: the trigger pairs one manifold can show.
constexpr int MostPoints = 4;

// One manifold more or fewer shows a pair: a count that reaches or leaves zero lists the pair for
// the report, once a scan.
template <typename Entry>
void CountManifold(Entry& aEntry, bool aShows, std::vector<PairKey>& aChanged)
{
    // Example: 0→1 lists the pair, 1→2 does not, and 1→0 lists it unless it is already listed. A
    // pair that goes 0→1→0 in one scan is listed once, and the report then finds it at zero.
    const bool wasShown = aEntry.manifolds > 0;
    aEntry.manifolds = aShows ? aEntry.manifolds + 1 : aEntry.manifolds - 1;
    if (wasShown != (aEntry.manifolds > 0) && !aEntry.changed)
    {
        aEntry.changed = true;
        aChanged.push_back(aEntry.key);
    }
}
} // namespace

void PairTracker::Scan(btDispatcher& aDispatcher, const ObjectTable& aObjects, SimulationCallbackManager& aCallbacks,
                       ErrorCallbackManager& aErrors)
{
    // CollectSolids fills the changed lists both reports read. Solids are reported first, so
    // within a scan every solid event comes before any trigger event.
    CollectSolids(aDispatcher, aObjects, aErrors);
    ReportSolids(aCallbacks);
    ReportTriggers(aCallbacks);
}

void PairTracker::ForgetTriggerPoints(btDispatcher& aDispatcher)
{
    const int manifoldCount = aDispatcher.getNumManifolds();
    btPersistentManifold* const* manifolds = manifoldCount > 0 ? aDispatcher.getInternalManifoldPointer() : nullptr;
    // The list is reused only if the last scan saw this many manifolds and each entry's manifold
    // is still at its index. The first mismatch falls back to the full walk below.
    bool listed = manifoldCount == myScannedManifoldCount;
    for (std::size_t i = 0; listed && i < myTriggerManifolds.size(); ++i)
    {
        // The entries' manifolds and objects miss the cache: asked for ahead, an object only
        // through a manifold still in the dispatcher's array.
        if (i + static_cast<std::size_t>(ManifoldsAhead) < myTriggerManifolds.size())
            PrefetchManifoldCount(myTriggerManifolds[i + ManifoldsAhead].manifold);
        if (i + static_cast<std::size_t>(ObjectsAhead) < myTriggerManifolds.size())
        {
            const TriggerManifold& ahead = myTriggerManifolds[i + ObjectsAhead];
            // The manifold is dereferenced only after it is found at its recorded index, so one
            // dropped from the array since the scan is never read.
            if (ahead.index < manifoldCount && manifolds[ahead.index] == ahead.manifold)
            {
                PrefetchObjectState(ahead.manifold->getBody0());
                PrefetchObjectState(ahead.manifold->getBody1());
            }
        }
        const TriggerManifold& entry = myTriggerManifolds[i];
        if (entry.index >= manifoldCount || manifolds[entry.index] != entry.manifold)
            listed = false;
        else
            ForgetPoints(*entry.manifold);
    }
    // No count equals -1, so a second call without a new scan takes the full walk.
    myScannedManifoldCount = -1;
    if (listed)
        return;
    for (int m = 0; m < manifoldCount; ++m)
    {
        if (m + ManifoldsAhead < manifoldCount)
            PrefetchManifoldCount(manifolds[m + ManifoldsAhead]);
        btPersistentManifold* manifold = manifolds[m];
        // Manifolds already emptied in the loop above are skipped here, and a tagged body on
        // either side marks a trigger manifold.
        if (manifold->getNumContacts() == 0)
            continue;
        if (manifold->getBody0()->getUserIndex() == TriggerObjectTag ||
            manifold->getBody1()->getUserIndex() == TriggerObjectTag)
            ForgetPoints(*manifold);
    }
}

void PairTracker::CollectSolids(btDispatcher& aDispatcher, const ObjectTable& aObjects, ErrorCallbackManager& aErrors)
{
    static_assert(MANIFOLD_CACHE_SIZE == MostPoints);
    myManifolds.clear();
    myChangedSolids.clear();
    myChangedTriggers.clear();
    myNextMoreKeys.clear();
    myTriggerManifolds.clear();
    if (myCountsAfresh)
    {
        // Every pair is counted again from nothing; what no manifold shows now has ended.
        myCountsAfresh = false;
        // Clearing myShowings makes lastCount zero, so this scan compares, skips and withdraws no
        // slot and shows every pair again.
        myShowings.clear();
        myMoreKeys.clear();
        mySolids.ForEach([&](Solid& aEntry) {
            aEntry.manifolds = 0;
            // Setting changed here keeps CountManifold from listing the key a second time.
            aEntry.changed = true;
            myChangedSolids.push_back(aEntry.key);
        });
        myTriggers.ForEach([&](Trigger& aEntry) {
            aEntry.manifolds = 0;
            aEntry.changed = true;
            myChangedTriggers.push_back(aEntry.key);
        });
    }

    // Where an object the table does not hold is described.
    ObjectRecord described0;
    ObjectRecord described1;
    const int manifoldCount = aDispatcher.getNumManifolds();
    myScannedManifoldCount = manifoldCount;
    btPersistentManifold* const* manifolds = manifoldCount > 0 ? aDispatcher.getInternalManifoldPointer() : nullptr;
    // Growing the array first gives every scanned index a slot; slots past the new count are
    // withdrawn after the loop.
    const std::size_t lastCount = myShowings.size();
    if (lastCount < static_cast<std::size_t>(manifoldCount))
        myShowings.resize(static_cast<std::size_t>(manifoldCount));
    // The trigger pairs one manifold shows, while it is looked at.
    Key triggerKeys[MostPoints];
    TriggerTouch triggerTouches[MostPoints];
    // A manifold still showing what only its objects' records decide needs no look at them.
    const bool recordsKept = aObjects.IsCurrent() && aObjects.Generation() == myRecordsGeneration;
    // Stored now, so the next scan skips manifolds only if no rebuild happened in between.
    myRecordsGeneration = aObjects.Generation();
    // True when slot aIndex last held this very manifold with the same two objects and was marked
    // as decided by records. Only such Showings carry a manifold pointer.
    const auto showsAsBefore = [&](std::size_t aIndex, const btPersistentManifold* aManifold) {
        if (!recordsKept || aIndex >= lastCount)
            return false;
        const Showing& last = myShowings[aIndex];
        return last.manifold == aManifold && last.body0 == aManifold->getBody0() && last.body1 == aManifold->getBody1();
    };
    for (int m = 0; m < manifoldCount; ++m)
    {
        // Every manifold's count misses the cache (the solver ran since Bullet last read it): ask
        // for the counts well ahead, and for the objects of the nearer ones that hold points.
        if (m + ManifoldsAhead < manifoldCount)
            PrefetchManifoldCount(manifolds[m + ManifoldsAhead]);
        // The count read here was asked for sixteen iterations earlier.
        if (m + ObjectsAhead < manifoldCount && manifolds[m + ObjectsAhead]->getNumContacts() > 0 &&
            !showsAsBefore(static_cast<std::size_t>(m + ObjectsAhead), manifolds[m + ObjectsAhead]))
        {
            PrefetchObjectState(manifolds[m + ObjectsAhead]->getBody0());
            PrefetchObjectState(manifolds[m + ObjectsAhead]->getBody1());
        }
        btPersistentManifold* manifold = manifolds[m];
        Showing now;
        SolidTouch solidTouch;
        int triggerCount = 0;
        const int pointCount = manifold->getNumContacts();
        // The slot already holds this Showing, and its pair's count already includes it.
        if (pointCount > 0 && showsAsBefore(static_cast<std::size_t>(m), manifold))
            continue;
        if (pointCount > 0)
        {
            const ObjectRecord& side0 = Lookup(aObjects, manifold->getBody0(), described0);
            const ObjectRecord& side1 = Lookup(aObjects, manifold->getBody1(), described1);
            // Records of the table, not described now; no trigger (its points decide), no
            // compound (its points name the shapes).
            const bool decidedByRecords = &side0 != &described0 && &side1 != &described1 && !side0.IsTrigger() &&
                                          !side1.IsTrigger() && side0.shape && side1.shape;
            // Only such a manifold is remembered for skipping: its result depends on nothing but
            // the two records, which the generation check guards.
            if (decidedByRecords)
            {
                now.manifold = manifold;
                now.body0 = manifold->getBody0();
                now.body1 = manifold->getBody1();
            }
            // Listed before the actor checks, so ForgetTriggerPoints also clears a trigger's
            // points against its own actor or an unwrapped object.
            if (side0.IsTrigger() || side1.IsTrigger())
                myTriggerManifolds.push_back(TriggerManifold{manifold, m});
            if (!side0.actor || !side1.actor)
            {
                if (!myHasReportedForeignObject)
                {
                    // Reported once for the tracker's life; such a manifold shows nothing.
                    myHasReportedForeignObject = true;
                    aErrors.reportError(0,
                                        "A collision object without a physics wrapper touches the scene's objects; its "
                                        "contacts are ignored.",
                                        "PairTracker.cpp", __LINE__);
                }
            }
            else if (side0.actor == side1.actor)
            {
            }
            else if (side0.IsTrigger() || side1.IsTrigger())
            {
                // Two triggers never pair, so the manifold shows nothing.
                if (!(side0.IsTrigger() && side1.IsTrigger()))
                {
                    const bool triggerFirst = side0.IsTrigger();
                    const ObjectRecord& trigger = triggerFirst ? side0 : side1;
                    const ObjectRecord& other = triggerFirst ? side1 : side0;
                    // A manifold holds at most four points, each naming at most one other shape,
                    // so the four-slot key arrays cannot overflow.
                    for (int p = 0; p < pointCount; ++p)
                    {
                        const btManifoldPoint& point = manifold->getContactPoint(p);
                        // A trigger counts only what truly overlaps it, not what merely comes near.
                        if (point.getDistance() > 0.0f)
                            continue;
                        Shape* otherShape = nullptr;
                        if (other.shape)
                        {
                            // A body of one shape: its record holds the shape's flags and words, and every
                            // point names that shape.
                            if (!other.IsSimulationShape() ||
                                !ShapesInteract(trigger.layer, trigger.mask, other.layer, other.mask))
                                break;
                            otherShape = other.shape;
                        }
                        else
                        {
                            // The compound side's child index: m_index1 when the trigger is body
                            // 0, else m_index0.
                            otherShape = other.ShapeAt(triggerFirst ? point.m_index1 : point.m_index0);
                            if (!otherShape || !otherShape->IsSimulationShape() ||
                                !ShapesInteract(trigger.layer, trigger.mask, otherShape->GetLayer(),
                                                otherShape->GetMask()))
                                continue;
                        }
                        const Key key{reinterpret_cast<std::uintptr_t>(trigger.shape),
                                      reinterpret_cast<std::uintptr_t>(otherShape)};
                        // Several points that name one shape pair give a single key.
                        if (std::find(triggerKeys, triggerKeys + triggerCount, key) == triggerKeys + triggerCount)
                        {
                            triggerKeys[triggerCount] = key;
                            triggerTouches[triggerCount++] =
                                TriggerTouch{trigger.actor, trigger.shape, other.actor, otherShape};
                        }
                        // A single-shape body gives the same key for every point, so one accepted
                        // point is enough.
                        if (other.shape)
                            break;
                    }
                    // A single key is kept inline. More keys go to myNextMoreKeys, which becomes
                    // myMoreKeys after the scan, so firstMore indexes this scan's array.
                    if (triggerCount == 1)
                    {
                        now.kind = Shows::Trigger;
                        now.key = triggerKeys[0];
                    }
                    else if (triggerCount > 1)
                    {
                        now.kind = Shows::Triggers;
                        now.firstMore = static_cast<std::uint32_t>(myNextMoreKeys.size());
                        now.moreCount = static_cast<std::uint32_t>(triggerCount);
                        myNextMoreKeys.insert(myNextMoreKeys.end(), triggerKeys, triggerKeys + triggerCount);
                    }
                }
            }
            else if (!side0.IsController() && !side1.IsController())
            {
                // Solid pair: touching while the manifold holds a point between shapes that interact.
                Shape* shape0 = nullptr;
                Shape* shape1 = nullptr;
                if (side0.shape && side1.shape)
                {
                    // Two bodies of one shape each: every point names the same pair.
                    if (side0.IsSimulationShape() && side1.IsSimulationShape() &&
                        ShapesInteract(side0.layer, side0.mask, side1.layer, side1.mask))
                    {
                        shape0 = side0.shape;
                        shape1 = side1.shape;
                    }
                }
                else
                {
                    // The first point whose two child shapes both simulate and interact picks the
                    // pair, and the loop ends there.
                    for (int p = 0; p < pointCount && !shape0; ++p)
                    {
                        const btManifoldPoint& point = manifold->getContactPoint(p);
                        Shape* first = side0.ShapeAt(point.m_index0);
                        Shape* second = side1.ShapeAt(point.m_index1);
                        if (first && second && first->IsSimulationShape() && second->IsSimulationShape() &&
                            Interact(first, second))
                        {
                            shape0 = first;
                            shape1 = second;
                        }
                    }
                }
                // There is one entry per pair of actors: every manifold between the two, through
                // any shapes, counts toward it. The shapes kept are those of the manifold that
                // created the entry.
                if (shape0)
                {
                    now.kind = Shows::Solid;
                    now.key = OrderedKey(side0.actor, side1.actor);
                    solidTouch = SolidTouch{side0.actor, side1.actor, shape0, shape1};
                }
            }
        }

        // Compared with what the manifold in this place showed at the last scan: most show the same.
        Showing& last = myShowings[static_cast<std::size_t>(m)];
        // Only the pairs shown matter: a different manifold now at this index that shows the same
        // pair leaves every count untouched. For Triggers, now's keys are the tail of
        // myNextMoreKeys.
        bool same = last.kind == now.kind;
        if (same && (now.kind == Shows::Solid || now.kind == Shows::Trigger))
            same = last.key == now.key;
        else if (same && now.kind == Shows::Triggers)
            same = last.moreCount == now.moreCount &&
                   std::equal(myNextMoreKeys.begin() + now.firstMore, myNextMoreKeys.end(),
                              myMoreKeys.begin() + last.firstMore);
        // Withdrawing before showing keeps each count equal to the number of slots now showing its
        // pair.
        if (!same)
        {
            Withdraw(last);
            if (now.kind == Shows::Solid)
                ShowSolid(now.key, solidTouch, manifold);
            for (int t = 0; t < triggerCount; ++t)
                ShowTrigger(triggerKeys[t], triggerTouches[t]);
        }
        // A Triggers Showing is rewritten even when equal, because firstMore must point into this
        // scan's keys. One with a manifold pointer is rewritten to record or clear it; skipped
        // manifolds never hold Triggers.
        if (!same || now.kind == Shows::Triggers || now.manifold || last.manifold)
            last = now;
    }
    // Manifolds gone since the last scan.
    for (std::size_t m = static_cast<std::size_t>(manifoldCount); m < lastCount; ++m)
        Withdraw(myShowings[m]);
    myShowings.resize(static_cast<std::size_t>(manifoldCount));
    // After the swap, Withdraw reads this scan's keys next time, and the old array is cleared and
    // reused.
    myMoreKeys.swap(myNextMoreKeys);
}

void PairTracker::Withdraw(const Showing& aShowing)
{
    const auto withdraw = [](auto& aTable, const Key& aKey, std::vector<Key>& aChanged) {
        // An entry removed since it was shown is skipped, and a count never goes below zero.
        if (auto* entry = aTable.Find(aKey); entry && entry->manifolds > 0)
            CountManifold(*entry, false, aChanged);
    };
    switch (aShowing.kind)
    {
    case Shows::Nothing:
        break;
    case Shows::Solid:
        withdraw(mySolids, aShowing.key, myChangedSolids);
        break;
    case Shows::Trigger:
        withdraw(myTriggers, aShowing.key, myChangedTriggers);
        break;
    case Shows::Triggers:
        for (std::uint32_t i = 0; i < aShowing.moreCount; ++i)
            withdraw(myTriggers, myMoreKeys[aShowing.firstMore + i], myChangedTriggers);
        break;
    }
}

void PairTracker::ShowSolid(const Key& aKey, const SolidTouch& aTouch, const btPersistentManifold* aManifold)
{
    const auto [entry, isNew] = mySolids.Insert(aKey);
    // Only a new entry takes the touch, so its actor order fixes the orientation that every later
    // manifold is compared with.
    if (isNew)
        entry->touch = aTouch;
    CountManifold(*entry, true, myChangedSolids);
    // First-touch manifolds are pushed newest first onto a list through myManifolds. The indices
    // last only for this scan, since the next one clears myManifolds.
    if (!entry->touching)
    {
        // Not touching at the last scan, so every manifold of the pair shows it anew: chained for
        // the points of the first touch, each marked with its orientation relative to the entry's
        // actor 0.
        const auto index = static_cast<std::uint32_t>(myManifolds.size());
        myManifolds.push_back(ManifoldRef{aManifold, entry->firstManifold, entry->touch.actor0 != aTouch.actor0});
        entry->firstManifold = index;
    }
}

void PairTracker::ShowTrigger(const Key& aKey, const TriggerTouch& aTouch)
{
    const auto [entry, isNew] = myTriggers.Insert(aKey);
    // Only a new entry takes the touch; later manifolds with the same key keep the first one.
    if (isNew)
        entry->touch = aTouch;
    CountManifold(*entry, true, myChangedTriggers);
}

void PairTracker::ReportSolids(SimulationCallbackManager& aCallbacks)
{
    std::vector<SimulationCallbackManager::ContactRecord>& points = aCallbacks.GetContactScratch();
    // points stays empty for every lost report; CollectPoints fills it only for first touches.
    points.clear();
    // Pairs broken by removals, then pairs whose last touch was lost, then first touches.
    for (const SolidTouch& broken : myBrokenSolids)
        aCallbacks.onContact({broken.actor0, broken.actor1, broken.shape0, broken.shape1, false, true}, points);
    myBrokenSolids.clear();

    // First pass: a listed pair with no manifold left is reported lost if it had been reported
    // found, then erased. A pair that appeared and vanished within the scan goes silently.
    for (const Key& key : myChangedSolids)
    {
        Solid& entry = *mySolids.Find(key);
        if (entry.manifolds > 0)
            continue;
        if (entry.touching)
        {
            const SolidTouch& lost = entry.touch;
            aCallbacks.onContact({lost.actor0, lost.actor1, lost.shape0, lost.shape1, false, true}, points);
        }
        mySolids.Erase(key);
    }
    // Second pass, after every lost report: surviving pairs are unlisted, and any not yet touching
    // become touching and report found with their points. A touching pair listed after its count
    // fell and rose again, or after a recount, reports nothing.
    for (const Key& key : myChangedSolids)
    {
        Solid* entry = mySolids.Find(key);
        if (!entry)
            continue;
        entry->changed = false;
        if (entry->touching)
            continue;
        entry->touching = true;
        CollectPoints(*entry, points);
        aCallbacks.onContact(
            {entry->touch.actor0, entry->touch.actor1, entry->touch.shape0, entry->touch.shape1, true, false}, points);
        // The chain's indices expire with this scan's myManifolds.
        entry->firstManifold = NoManifold;
    }
}

void PairTracker::ReportTriggers(SimulationCallbackManager& aCallbacks)
{
    for (const TriggerTouch& broken : myBrokenTriggers)
        aCallbacks.onTrigger(broken.triggerActor, broken.trigger, broken.otherActor, broken.other, false);
    myBrokenTriggers.clear();

    // The same two passes as ReportSolids, without points.
    for (const Key& key : myChangedTriggers)
    {
        Trigger& entry = *myTriggers.Find(key);
        if (entry.manifolds > 0)
            continue;
        if (entry.touching)
        {
            const TriggerTouch& lost = entry.touch;
            aCallbacks.onTrigger(lost.triggerActor, lost.trigger, lost.otherActor, lost.other, false);
        }
        myTriggers.Erase(key);
    }
    for (const Key& key : myChangedTriggers)
    {
        Trigger* entry = myTriggers.Find(key);
        if (!entry)
            continue;
        entry->changed = false;
        if (entry->touching)
            continue;
        entry->touching = true;
        const TriggerTouch& touch = entry->touch;
        aCallbacks.onTrigger(touch.triggerActor, touch.trigger, touch.otherActor, touch.other, true);
    }
}

void PairTracker::CollectPoints(const Solid& aSolid, std::vector<SimulationCallbackManager::ContactRecord>& aOut) const
{
    aOut.clear();
    for (std::uint32_t index = aSolid.firstManifold; index != NoManifold; index = myManifolds[index].next)
    {
        const ManifoldRef& ref = myManifolds[index];
        // Example: if a manifold's body 0 is the entry's actor 1, its normals are negated, so
        // every normal reported for the pair is oriented to the entry's actor 0.
        const float sign = ref.swapped ? -1.0f : 1.0f;
        for (int p = 0; p < ref.manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = ref.manifold->getContactPoint(p);
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 normal = point.m_normalWorldOnB * sign;
            SimulationCallbackManager::ContactRecord record;
            // The position is the midpoint of the two bodies' witness points, in centimetres. The
            // impulse is the solver's applied impulse along the normal, scaled by
            // CentimetresPerMetre.
            record.position = ToCentimetres((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            record.normal = ToVector(normal);
            record.impulse = ToVector(normal * point.getAppliedImpulse() * CentimetresPerMetre);
            aOut.push_back(record);
        }
    }
}

void PairTracker::OnShapeRemoved(const Shape* aShape)
{
    // The next CollectSolids recounts every pair from the manifolds present then, rather than
    // trusting slot memories that may still name the shape.
    myCountsAfresh = true;
    // Solid entries are keyed by actors and stay. Only the pointer to the shape is nulled, and the
    // recount decides whether the actors still touch.
    mySolids.ForEach([&](Solid& aEntry) {
        if (aEntry.touch.shape0 == aShape)
            aEntry.touch.shape0 = nullptr;
        if (aEntry.touch.shape1 == aShape)
            aEntry.touch.shape1 = nullptr;
    });
    // Trigger entries are keyed by shape, so they end now: each is reported lost at the next scan,
    // with the removed shape nulled.
    myTriggers.RemoveIf([&](Trigger& aEntry) {
        TriggerTouch& touch = aEntry.touch;
        if (touch.trigger != aShape && touch.other != aShape)
            return false;
        if (touch.trigger == aShape)
            touch.trigger = nullptr;
        if (touch.other == aShape)
            touch.other = nullptr;
        myBrokenTriggers.push_back(touch);
        return true;
    });
    // Touches broken earlier but not yet reported are scrubbed too, so no report hands out the
    // removed pointer.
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
    myCountsAfresh = true;
    // Every pair that names the actor ends now. It is queued as broken with the leaving side's
    // actor and shape nulled, and reported lost at the next Scan before other events.
    mySolids.RemoveIf([&](Solid& aEntry) {
        SolidTouch& touch = aEntry.touch;
        if (touch.actor0 != aActor && touch.actor1 != aActor)
            return false;
        if (touch.actor0 == aActor)
            touch.actor0 = nullptr, touch.shape0 = nullptr;
        else
            touch.actor1 = nullptr, touch.shape1 = nullptr;
        myBrokenSolids.push_back(touch);
        return true;
    });
    myTriggers.RemoveIf([&](Trigger& aEntry) {
        TriggerTouch& touch = aEntry.touch;
        if (touch.triggerActor != aActor && touch.otherActor != aActor)
            return false;
        if (touch.triggerActor == aActor)
            touch.triggerActor = nullptr, touch.trigger = nullptr;
        else
            touch.otherActor = nullptr, touch.other = nullptr;
        myBrokenTriggers.push_back(touch);
        return true;
    });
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
