#pragma once
// Curves of a particle attribute over the particle's normalised age (0 at birth, 1 at death):
// ordered maps from the key time × 100000, truncated, to the value.

#include "foundation/Vector.h"

#include <cstdint>
#include <map>

template <typename T>
using ParticleCurve = std::map<std::uint32_t, T>;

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
