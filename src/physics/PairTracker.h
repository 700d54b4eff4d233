#pragma once
// Bullet has no contact or trigger callbacks: after each step the tracker scans the contact
// manifolds into the set of touching pairs, compares it with the last step's and reports what
// began and ended. Solid contacts are tracked per actor pair (first touch, last lost touch); trigger
// touches per (trigger shape, other shape). Objects removed between steps leave their pairs
// broken, reported at the next scan with null pointers for what is gone.
// A scan costs a pass over the manifolds and work only where something changed: what each
// manifold showed at the last scan is kept by its place in the dispatcher's array, and each pair
// counts the manifolds that show it. Only where a manifold shows something else does a pair's
// count change, and only a count that reaches or leaves zero is an event. A removal frees
// addresses that a new pair may reuse, so the scan after it counts every manifold afresh.
// A manifold's cached points keep the depth of the face where a body entered, so a trigger pair is
// judged only by the points of this step's own test: ForgetTriggerPoints empties the trigger
// manifolds that the coming step will test again. Between steps nothing adds points to a manifold,
// so only the trigger manifolds the last scan saw with points can hold any: those are visited,
// unless the dispatcher's array changed since (a manifold released between steps moves another),
// when every manifold is.

#include "physics/PairTable.h"
#include "physics/SimulationCallbackManager.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ErrorCallbackManager;
class btDispatcher;
class btPersistentManifold;

namespace physics
{
class Actor;
class ObjectTable;
class Shape;

class PairTracker
{
public:
    // An object in the world that no wrapper owns is a broken invariant, told once to aErrors.
    // The table describes the world's objects; an object it does not hold is described from its
    // wrappers.
    void Scan(btDispatcher& aDispatcher, const ObjectTable& aObjects, SimulationCallbackManager& aCallbacks,
              ErrorCallbackManager& aErrors);
    // Before the step: pairs where both sides sleep are not tested again and keep their points.
    void ForgetTriggerPoints(btDispatcher& aDispatcher);
    // A shape left its actor (detached or destroyed).
    void OnShapeRemoved(const Shape* aShape);
    // An actor leaves the scene; its shapes go with it.
    void OnActorRemoved(const Actor* aActor);

private:
    using Key = PairKey;
    static constexpr std::uint32_t NoManifold = 0xFFFFFFFFu;

    struct SolidTouch
    {
        Actor* actor0 = nullptr;
        Actor* actor1 = nullptr;
        Shape* shape0 = nullptr;
        Shape* shape1 = nullptr;
    };
    struct TriggerTouch
    {
        Actor* triggerActor = nullptr;
        Shape* trigger = nullptr;
        Actor* otherActor = nullptr;
        Shape* other = nullptr;
    };
    struct Solid
    {
        Key key;
        SolidTouch touch;            // of the first touch, kept for the exit
        std::uint32_t manifolds = 0; // showing the pair now
        // This scan's manifolds of a pair not touching before it, chained; valid in that scan.
        std::uint32_t firstManifold = NoManifold;
        bool touching = false; // at the last report
        bool changed = false;  // listed in myChangedSolids
    };
    struct Trigger
    {
        Key key;
        TriggerTouch touch;
        std::uint32_t manifolds = 0;
        bool touching = false;
        bool changed = false;
    };
    struct TriggerManifold
    {
        btPersistentManifold* manifold = nullptr;
        int index = 0; // in the dispatcher's array at the scan
    };
    // What one manifold shows: nothing, a solid pair, or trigger pairs (one, or several kept in a
    // side array where its points name several shapes of a compound).
    enum class Shows : std::uint8_t
    {
        Nothing,
        Solid,
        Trigger,
        Triggers,
    };
    struct Showing
    {
        Key key{};
        // Set when what the manifold shows follows from its two objects' records alone, not from
        // its points: while the manifold, its objects and the records stay, it shows the same.
        const btPersistentManifold* manifold = nullptr;
        const void* body0 = nullptr;
        const void* body1 = nullptr;
        std::uint32_t firstMore = 0; // Triggers: the keys in the side array
        std::uint32_t moreCount = 0;
        Shows kind = Shows::Nothing;
    };
    struct ManifoldRef
    {
        const btPersistentManifold* manifold = nullptr;
        std::uint32_t next = NoManifold;
        bool swapped = false; // the manifold's body 0 is the pair's actor 1
    };

    static Key OrderedKey(const void* aFirst, const void* aSecond)
    {
        const auto first = reinterpret_cast<std::uintptr_t>(aFirst);
        const auto second = reinterpret_cast<std::uintptr_t>(aSecond);
        return first < second ? Key{first, second} : Key{second, first};
    }
    void CollectSolids(btDispatcher& aDispatcher, const ObjectTable& aObjects, ErrorCallbackManager& aErrors);
    // Takes back what a manifold showed at the last scan.
    void Withdraw(const Showing& aShowing);
    void ShowSolid(const Key& aKey, const SolidTouch& aTouch, const btPersistentManifold* aManifold);
    void ShowTrigger(const Key& aKey, const TriggerTouch& aTouch);
    void ReportSolids(SimulationCallbackManager& aCallbacks);
    void ReportTriggers(SimulationCallbackManager& aCallbacks);
    void CollectPoints(const Solid& aSolid, std::vector<SimulationCallbackManager::ContactRecord>& aOut) const;

    PairTable<Solid> mySolids;
    PairTable<Trigger> myTriggers;
    // What each manifold showed at the last scan, by its place in the dispatcher's array, and the
    // keys of those showing several trigger pairs. Emptied when a removal makes the next scan
    // count afresh.
    std::vector<Showing> myShowings;
    std::vector<Key> myMoreKeys;
    std::vector<Key> myNextMoreKeys;
    bool myCountsAfresh = true;
    std::uint32_t myRecordsGeneration = 0; // the object table's, at the last scan
    // Pairs whose count reached or left zero in this scan.
    std::vector<Key> myChangedSolids;
    std::vector<Key> myChangedTriggers;
    std::vector<SolidTouch> myBrokenSolids;
    std::vector<TriggerTouch> myBrokenTriggers;
    // The trigger manifolds with points at the end of the last scan, and the dispatcher's manifold
    // count then (-1: no scan since the last forget, every manifold is visited).
    std::vector<TriggerManifold> myTriggerManifolds;
    int myScannedManifoldCount = -1;

    // Scratch of one scan: the manifolds of pairs touching for the first time.
    std::vector<ManifoldRef> myManifolds;
    bool myHasReportedForeignObject = false;
};
} // namespace physics
