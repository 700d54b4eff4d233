#pragma once
// Scalar helpers shared by the math types. Angles are in radians unless a name says degrees.

#include <algorithm>
#include <numbers>
#include <type_traits>

namespace CommonUtilities
{
inline constexpr float Pi = std::numbers::pi_v<float>;

constexpr float DegToRad(float aDegrees)
{
    return aDegrees * (Pi / 180.0f);
}
constexpr float RadToDeg(float aRadians)
{
    return aRadians * (180.0f / Pi);
}

template <typename T>
constexpr T Clamp(T aValue, std::type_identity_t<T> aMin, std::type_identity_t<T> aMax)
{
    return std::min(std::max(aValue, aMin), aMax);
}

// aFrom + (aTo − aFrom)·aT, not clamped.
template <typename T>
constexpr T Lerp(T aFrom, std::type_identity_t<T> aTo, float aT) requires std::is_floating_point_v<T>
{
    return aFrom + (aTo - aFrom) * aT;
}
} // namespace CommonUtilities
