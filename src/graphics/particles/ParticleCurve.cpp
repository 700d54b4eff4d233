#include "graphics/particles/ParticleCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
template <typename T>
T Evaluate(const ParticleCurve<T>& aCurve, float aT)
{
    if (aCurve.empty())
        return T{};
    if (std::isnan(aT))
        aT = 0.0f;

    // A key beyond the 64-bit range (an infinite t, a lifetime of 0) must not reach the
    // conversion, which is undefined there; it lies after the last key like any large t.
    const float scaled = aT * ParticleCurveKeysPerUnit;
    if (!(scaled >= -0x1p63f && scaled < 0x1p63f))
        return std::prev(aCurve.end())->second;

    // Compared on the low 32 bits, so a negative t wraps above every key.
    const auto key = static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled));
    const auto next = aCurve.lower_bound(key);
    if (next == aCurve.end())
        return std::prev(aCurve.end())->second;
    if (next == aCurve.begin() || next->first == key)
        return next->second;

    const auto previous = std::prev(next);
    const float from = static_cast<float>(previous->first) / ParticleCurveKeysPerUnit;
    const float to = static_cast<float>(next->first) / ParticleCurveKeysPerUnit;
    const float f = std::clamp((aT - from) / (to - from), 0.0f, 1.0f);
    return previous->second + (next->second - previous->second) * f;
}
} // namespace

float EvaluateCurve(const ParticleCurve<float>& aCurve, float aT)
{
    return Evaluate(aCurve, aT);
}

CommonUtilities::Vector2<float> EvaluateCurve(const ParticleCurve<CommonUtilities::Vector2<float>>& aCurve, float aT)
{
    return Evaluate(aCurve, aT);
}

CommonUtilities::Vector3<float> EvaluateCurve(const ParticleCurve<CommonUtilities::Vector3<float>>& aCurve, float aT)
{
    return Evaluate(aCurve, aT);
}

CommonUtilities::Vector4<float> EvaluateCurve(const ParticleCurve<CommonUtilities::Vector4<float>>& aCurve, float aT)
{
    return Evaluate(aCurve, aT);
}
