#pragma once
// Bullet has no contact or trigger callbacks: after each step the tracker scans the contact
// manifolds into the set of touching pairs, compares it with the last step's and reports what
// began and ended. Solid contacts are tracked per actor pair (first touch, last lost touch); trigger
// touches per (trigger shape, other shape). Objects removed between steps leave their pairs
// broken, reported at the next scan with null pointers for what is gone. The sets are hash tables
// stamped by the scan that last met each pair, so a scan neither sorts nor, once they are large
// enough, allocates.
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
        SolidTouch touch;
        std::uint32_t seen = 0; // the last scan that met the pair
        // A first touch's manifolds in the scan that made the entry, chained; none otherwise.
        std::uint32_t firstManifold = NoManifold;
    };
    struct Trigger
    {
        Key key;
        TriggerTouch touch;
        std::uint32_t seen = 0;
    };
    struct TriggerManifold
    {
        btPersistentManifold* manifold = nullptr;
        int index = 0; // in the dispatcher's array at the scan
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
    void ReportSolids(SimulationCallbackManager& aCallbacks);
    void ReportTriggers(SimulationCallbackManager& aCallbacks);
    void CollectPoints(const Solid& aSolid, std::vector<SimulationCallbackManager::ContactRecord>& aOut) const;

    // Touching at the end of the last scan.
    PairTable<Solid> mySolids;
    PairTable<Trigger> myTriggers;
    std::uint32_t myScan = 0;
    std::vector<SolidTouch> myBrokenSolids;
    std::vector<TriggerTouch> myBrokenTriggers;
    // The trigger manifolds with points at the end of the last scan, and the dispatcher's manifold
    // count then (-1: no scan since the last forget, every manifold is visited).
    std::vector<TriggerManifold> myTriggerManifolds;
    int myScannedManifoldCount = -1;

    // Scratch of one scan: the first touches' manifolds, the pairs first met.
    std::vector<ManifoldRef> myManifolds;
    std::vector<Key> myFirstSolids;
    std::vector<TriggerTouch> myFirstTriggers;
    bool myHasReportedForeignObject = false;
};
} // namespace physics
