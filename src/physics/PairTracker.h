#pragma once
// Bullet has no contact or trigger callbacks: after each step the tracker scans the contact
// manifolds into the set of touching pairs, compares it with the last step's and reports what
// began and ended. Solid contacts are tracked per actor pair (first touch, last lost touch); trigger
// touches per (trigger shape, other shape). Objects removed between steps leave their pairs
// broken, reported at the next scan with null pointers for what is gone.

#include "physics/SimulationCallbackManager.h"

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

class btDispatcher;
class btPersistentManifold;

namespace physics
{
class Actor;
class Shape;

class PairTracker
{
public:
    void Scan(btDispatcher& aDispatcher, SimulationCallbackManager& aCallbacks);
    // A shape left its actor (detached or destroyed).
    void OnShapeRemoved(const Shape* aShape);
    // An actor leaves the scene; its shapes go with it.
    void OnActorRemoved(const Actor* aActor);

private:
    using Key = std::pair<const void*, const void*>;
    struct KeyHash
    {
        std::size_t operator()(const Key& aKey) const
        {
            const auto a = reinterpret_cast<std::size_t>(aKey.first);
            const auto b = reinterpret_cast<std::size_t>(aKey.second);
            return a * 0x9E3779B97F4A7C15ull ^ (b + (a << 6) + (a >> 2));
        }
    };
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
    static constexpr std::size_t NoManifold = static_cast<std::size_t>(-1);
    struct ManifoldRef
    {
        const btPersistentManifold* manifold = nullptr;
        bool swapped = false;             // the manifold's body 0 is the pair's actor 1
        std::size_t next = NoManifold;    // the pair's next manifold in myManifolds
    };
    struct CurrentSolid
    {
        SolidTouch touch;
        std::size_t firstManifold = NoManifold; // a chain through myManifolds
    };

    static Key OrderedKey(const void* aFirst, const void* aSecond)
    {
        return aFirst < aSecond ? Key{aFirst, aSecond} : Key{aSecond, aFirst};
    }
    void CollectPoints(const CurrentSolid& aSolid, std::vector<SimulationCallbackManager::ContactRecord>& aOut) const;

    std::unordered_map<Key, SolidTouch, KeyHash> mySolids;
    std::unordered_map<Key, TriggerTouch, KeyHash> myTriggers;
    std::vector<SolidTouch> myBrokenSolids;
    std::vector<TriggerTouch> myBrokenTriggers;

    // Scratch of one scan, kept for their storage.
    std::unordered_map<Key, std::size_t, KeyHash> myCurrentSolidIndex;
    std::vector<CurrentSolid> myCurrentSolids;
    std::vector<ManifoldRef> myManifolds;
    std::unordered_map<Key, TriggerTouch, KeyHash> myCurrentTriggers;
    std::vector<Key> myNewTriggers;
};
} // namespace physics
