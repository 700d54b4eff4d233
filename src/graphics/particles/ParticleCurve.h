#pragma once
// Curves of a particle attribute over the particle's normalised age (0 at birth, 1 at death):
// ordered maps from the key time × 100000, truncated, to the value. The keys sit in one sorted
// array, so the per-particle lookup walks a few adjacent entries instead of a tree; beside them
// each key's time as a float, worked out once when the key is added rather than per particle.
// Evaluation is inline: every particle evaluates every curve in use, every update.

#include "foundation/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Keys per unit of normalised time: the curves resolve 0.00001.
inline constexpr float ParticleCurveKeysPerUnit = 100000.0f;

// The key a time in [0, 1] is kept under: two times that give one key are one key of the curve.
inline std::uint32_t ParticleCurveKeyOf(float aTime)
{
    return static_cast<std::uint32_t>(aTime * ParticleCurveKeysPerUnit);
}

// Where a normalised time falls among a curve's keys. It depends on the keys alone, so curves
// keyed at the same times share it: an emitter finds it once per particle for all of them.
struct ParticleCurvePlace
{
    std::uint32_t index = 0; // the key whose value applies; between keys, the later one
    float fraction = 0.0f;   // between keys: from the earlier towards the later, 0 to 1
    bool between = false;
    bool empty = false; // the curve has no keys
};

template <typename T>
class ParticleCurve
{
public:
    using key_type = std::uint32_t;
    using mapped_type = T;
    using value_type = std::pair<std::uint32_t, T>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    ParticleCurve() = default;
    // Keys in any order; of repeated keys the first is kept, as a map's list constructor does.
    ParticleCurve(std::initializer_list<value_type> someKeys)
    {
        for (const value_type& key : someKeys)
        {
            const auto at = LowerBound(key.first);
            if (at == myKeys.end() || at->first != key.first)
                Insert(at, key);
        }
    }

    void insert_or_assign(std::uint32_t aKey, const T& aValue)
    {
        const auto at = LowerBound(aKey);
        if (at != myKeys.end() && at->first == aKey)
            at->second = aValue;
        else
            Insert(at, value_type(aKey, aValue));
    }

    // The value of aKey, a default one inserted when the key is new.
    T& operator[](std::uint32_t aKey)
    {
        auto at = LowerBound(aKey);
        if (at == myKeys.end() || at->first != aKey)
            at = Insert(at, value_type(aKey, T{}));
        return at->second;
    }

    bool empty() const { return myKeys.empty(); }
    std::size_t size() const { return myKeys.size(); }
    void clear()
    {
        myKeys.clear();
        myTimes.clear();
    }
    const_iterator begin() const { return myKeys.begin(); }
    const_iterator end() const { return myKeys.end(); }
    // The first key not below aKey.
    const_iterator lower_bound(std::uint32_t aKey) const
    {
        // Curves hold a handful of keys: a forward walk beats halving at that size.
        auto at = myKeys.begin();
        while (at != myKeys.end() && at->first < aKey)
            ++at;
        return at;
    }

    // Equal keys mean equal times.
    bool operator==(const ParticleCurve& anOther) const { return myKeys == anOther.myKeys; }

    // See EvaluateCurve. Inlined into the particle update, where it runs per particle and curve.
    [[gnu::always_inline]] T Evaluate(float aT) const { return ValueAt(Locate(aT)); }

    [[gnu::always_inline]] ParticleCurvePlace Locate(float aT) const
    {
        ParticleCurvePlace place;
        const std::size_t count = myKeys.size();
        if (count == 0)
        {
            place.empty = true;
            return place;
        }
        if (std::isnan(aT))
            aT = 0.0f;

        // A key beyond the 64-bit range (an infinite t, a lifetime of 0) must not reach the
        // conversion, which is undefined there; it lies after the last key like any large t.
        const float scaled = aT * ParticleCurveKeysPerUnit;
        if (!(scaled >= -0x1p63f && scaled < 0x1p63f))
        {
            place.index = static_cast<std::uint32_t>(count - 1);
            return place;
        }

        // Compared on the low 32 bits, so a negative t wraps above every key.
        const auto key = static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled));
        const std::size_t next = CountBelow(key);
        if (next == count)
            place.index = static_cast<std::uint32_t>(count - 1);
        else if (next == 0 || myKeys[next].first == key)
            place.index = static_cast<std::uint32_t>(next);
        else
        {
            const float from = myTimes[next - 1];
            const float to = myTimes[next];
            place.index = static_cast<std::uint32_t>(next);
            place.fraction = std::clamp((aT - from) / (to - from), 0.0f, 1.0f);
            place.between = true;
        }
        return place;
    }

    // The value at a place found by Locate on this curve or on one with the same key times.
    [[gnu::always_inline]] T ValueAt(const ParticleCurvePlace& aPlace) const
    {
        if (aPlace.between)
        {
            const T& previous = myKeys[aPlace.index - 1].second;
            return previous + (myKeys[aPlace.index].second - previous) * aPlace.fraction;
        }
        if (aPlace.empty)
            return T{};
        return myKeys[aPlace.index].second;
    }

    // Each key's time, ascending; equal lists mean equal keys.
    const std::vector<float>& GetKeyTimes() const { return myTimes; }

private:
    using KeyIterator = typename std::vector<value_type>::iterator;

    // The number of keys below aKey. Curves hold a handful of keys: counting all of them takes the
    // same steps for every particle, where a walk that stops early mispredicts its stop.
    std::size_t CountBelow(std::uint32_t aKey) const
    {
        const std::size_t count = myKeys.size();
        if (count > 16)
            return static_cast<std::size_t>(
                std::partition_point(myKeys.begin(), myKeys.end(),
                                     [aKey](const value_type& aKeyValue) { return aKeyValue.first < aKey; }) -
                myKeys.begin());
        std::size_t below = 0;
        for (std::size_t i = 0; i < count; ++i)
            below += myKeys[i].first < aKey ? 1 : 0;
        return below;
    }

    KeyIterator LowerBound(std::uint32_t aKey)
    {
        return std::lower_bound(
            myKeys.begin(), myKeys.end(), aKey,
            [](const value_type& aKeyValue, std::uint32_t aWanted) { return aKeyValue.first < aWanted; });
    }

    KeyIterator Insert(KeyIterator anAt, const value_type& aKey)
    {
        const auto index = anAt - myKeys.begin();
        myTimes.insert(myTimes.begin() + index, static_cast<float>(aKey.first) / ParticleCurveKeysPerUnit);
        return myKeys.insert(anAt, aKey);
    }

    std::vector<value_type> myKeys;
    std::vector<float> myTimes; // myKeys[i].first / ParticleCurveKeysPerUnit
};

// Inserts the key for aTime, or overwrites the value of a key already there, so of two times that
// truncate to one key the later value wins. False, with the curve untouched, for a time outside
// [0, 1] or NaN (scripts hand their times over unchecked).
template <typename T>
bool AddCurveKey(ParticleCurve<T>& aCurve, float aTime, const T& aValue)
{
    if (!(aTime >= 0.0f && aTime <= 1.0f))
        return false;
    aCurve.insert_or_assign(ParticleCurveKeyOf(aTime), aValue);
    return true;
}

// The value at normalised time aT: zero for an empty curve, the first key's value before it, the
// last key's value after it, linear in between. A negative aT lies above every key (the last
// key's value); NaN counts as 0.
template <typename T>
[[gnu::always_inline]] inline T EvaluateCurve(const ParticleCurve<T>& aCurve, float aT)
{
    return aCurve.Evaluate(aT);
}
