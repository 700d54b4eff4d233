#pragma once
// Curves of a particle attribute over the particle's normalised age (0 at birth, 1 at death):
// ordered maps from the key time × 100000, truncated, to the value. The keys sit in one sorted
// array, so the per-particle lookup walks a few adjacent entries instead of a tree.

#include "foundation/Vector.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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
                myKeys.insert(at, key);
        }
    }

    void insert_or_assign(std::uint32_t aKey, const T& aValue)
    {
        const auto at = LowerBound(aKey);
        if (at != myKeys.end() && at->first == aKey)
            at->second = aValue;
        else
            myKeys.insert(at, value_type(aKey, aValue));
    }

    // The value of aKey, a default one inserted when the key is new.
    T& operator[](std::uint32_t aKey)
    {
        auto at = LowerBound(aKey);
        if (at == myKeys.end() || at->first != aKey)
            at = myKeys.insert(at, value_type(aKey, T{}));
        return at->second;
    }

    bool empty() const { return myKeys.empty(); }
    std::size_t size() const { return myKeys.size(); }
    void clear() { myKeys.clear(); }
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

    bool operator==(const ParticleCurve&) const = default;

private:
    typename std::vector<value_type>::iterator LowerBound(std::uint32_t aKey)
    {
        return std::lower_bound(myKeys.begin(), myKeys.end(), aKey,
                                [](const value_type& aKeyValue, std::uint32_t aWanted) { return aKeyValue.first < aWanted; });
    }

    std::vector<value_type> myKeys;
};

// Keys per unit of normalised time: the curves resolve 0.00001.
inline constexpr float ParticleCurveKeysPerUnit = 100000.0f;

// Inserts the key for aTime, or overwrites the value of a key already there, so of two times that
// truncate to one key the later value wins. False, with the curve untouched, for a time outside
// [0, 1] or NaN (scripts hand their times over unchecked).
template <typename T>
bool AddCurveKey(ParticleCurve<T>& aCurve, float aTime, const T& aValue)
{
    if (!(aTime >= 0.0f && aTime <= 1.0f))
        return false;
    aCurve.insert_or_assign(static_cast<std::uint32_t>(aTime * ParticleCurveKeysPerUnit), aValue);
    return true;
}

// The value at normalised time aT: zero for an empty curve, the first key's value before it, the
// last key's value after it, linear in between. A negative aT lies above every key (the last
// key's value); NaN counts as 0.
float EvaluateCurve(const ParticleCurve<float>& aCurve, float aT);
CommonUtilities::Vector2<float> EvaluateCurve(const ParticleCurve<CommonUtilities::Vector2<float>>& aCurve, float aT);
CommonUtilities::Vector3<float> EvaluateCurve(const ParticleCurve<CommonUtilities::Vector3<float>>& aCurve, float aT);
CommonUtilities::Vector4<float> EvaluateCurve(const ParticleCurve<CommonUtilities::Vector4<float>>& aCurve, float aT);
