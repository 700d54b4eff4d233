/*
 * Maps an easing index and a progress t to an eased value through one switch. Most curves are
 * plain float polynomials. Curves with powers or square roots compute them in double and cast the
 * result to float. The three bounce curves all build on Detail::OutBounce.
 */
#pragma once
// The 31 easing curves, indexed by EasingType value (0 Linear ... 30 InOutBounce).
// Powers of differences and square roots run in double and are narrowed to float, so the
// curves give the same values as the tools that author key frames.

#include <cmath>
#include <cstdint>

namespace Easing
{
// One more than the highest case in Ease, 30; any index from 31 upwards reaches the default
// branch.
inline constexpr std::uint8_t CurveCount = 31;

namespace Detail
{
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float C1 = 1.70158f;
// Used only by InOutBack, the curve that overshoots at both ends.
inline constexpr float C2 = C1 * 1.525f;
inline constexpr float C3 = C1 + 1.0f;
// C4 drives the In and Out elastic curves; C5 drives InOutElastic.
inline constexpr float C4 = (2.0f * Pi) / 3.0f;
inline constexpr float C5 = (2.0f * Pi) / 4.5f;
inline constexpr float BounceN = 7.5625f;
inline constexpr float BounceD = 2.75f;

inline float OutBounce(float t)
{
    // Four parabolic arcs picked by t. At t = 1, the first three tests fail (1 is not below
    // 2.5/2.75 ≈ 0.909), so the last arc gives 7.5625 × (1 − 0.954545)² + 0.984375 = 0.015625 +
    // 0.984375 = 1.
    if (t < 1.0f / BounceD)
        return BounceN * t * t;
    if (t < 2.0f / BounceD)
        return static_cast<float>(BounceN * std::pow(t - 1.5f / BounceD, 2.0) + 0.75);
    if (t < 2.5f / BounceD)
        return static_cast<float>(BounceN * std::pow(t - 2.25f / BounceD, 2.0) + 0.9375);
    return static_cast<float>(BounceN * std::pow(t - 2.625f / BounceD, 2.0) + 0.984375);
}
} // namespace Detail

// The curve aEasing at t (t in [0, 1]); unknown curve values give t unchanged.
inline float Ease(std::uint8_t aEasing, float t)
{
    using namespace Detail;
    switch (aEasing)
    {
    case 0: // Linear
        return t;
    case 1: // InQuad
        return t * t;
    case 2: // OutQuad
        return (2.0f - t) * t;
    case 3: // InOutQuad
        // Both halves give 0.5 at t = 0.5 (2 × 0.25, and 3 × 0.5 − 1), so the curve has no jump at
        // the switch.
        return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
    case 4: // InCubic
        return t * t * t;
    case 5: // OutCubic
        return static_cast<float>(1.0 - std::pow(1.0f - t, 3.0));
    case 6: // InOutCubic
        return t < 0.5f ? 4.0f * t * t * t : static_cast<float>(1.0 - std::pow(2.0f - 2.0f * t, 3.0) / 2.0);
    case 7: // InQuart
        return t * t * t * t;
    case 8: // OutQuart
        return static_cast<float>(1.0 - std::pow(1.0f - t, 4.0));
    case 9: // InOutQuart
        return t < 0.5f ? 8.0f * t * t * t * t : static_cast<float>(1.0 - std::pow(2.0f - 2.0f * t, 4.0) / 2.0);
    case 10: // InQuint
        return t * t * t * t * t;
    case 11: // OutQuint
        return static_cast<float>(1.0 - std::pow(1.0f - t, 5.0));
    case 12: // InOutQuint
        return t < 0.5f ? 16.0f * t * t * t * t * t : static_cast<float>(1.0 - std::pow(2.0f - 2.0f * t, 5.0) / 2.0);
    case 13: // InSine
        return 1.0f - std::cos((t * Pi) / 2.0f);
    case 14: // OutSine
        return std::sin((t * Pi) / 2.0f);
    case 15: // InOutSine
        return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case 16: // InExpo
        // The formula alone gives 2^−10 ≈ 0.000977 at t = 0, so 0 is returned exactly there.
        return t == 0.0f ? 0.0f : static_cast<float>(std::pow(2.0, 10.0f * t - 10.0f));
    case 17: // OutExpo
        // Without this test, t = 1 would give 1 − 2^−10 ≈ 0.99902 instead of 1.
        return t == 1.0f ? 1.0f : static_cast<float>(1.0 - std::pow(2.0, -10.0f * t));
    case 18: // InOutExpo
        if (t == 0.0f)
            return 0.0f;
        if (t == 1.0f)
            return 1.0f;
        return t < 0.5f ? static_cast<float>(std::pow(2.0, 20.0f * t - 10.0f) / 2.0)
                        : static_cast<float>((2.0 - std::pow(2.0, 10.0f - 20.0f * t)) / 2.0);
    case 19: // InCirc
        return static_cast<float>(1.0 - std::sqrt(1.0 - std::pow(t, 2.0)));
    case 20: // OutCirc
        return static_cast<float>(std::sqrt(1.0 - std::pow(t - 1.0f, 2.0)));
    case 21: // InOutCirc
        return t < 0.5f ? static_cast<float>((1.0 - std::sqrt(1.0 - std::pow(2.0f * t, 2.0))) / 2.0)
                        : static_cast<float>((std::sqrt(1.0 - std::pow(2.0f - 2.0f * t, 2.0)) + 1.0) / 2.0);
    case 22: // InBack
        // At t = 1 this is C3 − C1 = 1, and at t = 0 it is 0.
        return C3 * t * t * t - C1 * t * t;
    case 23: // OutBack
        return static_cast<float>(1.0 + C3 * std::pow(t - 1.0f, 3.0) + C1 * std::pow(t - 1.0f, 2.0));
    case 24: // InOutBack
        return t < 0.5f ? static_cast<float>(std::pow(2.0f * t, 2.0) * ((C2 + 1.0f) * 2.0f * t - C2) / 2.0)
                        : static_cast<float>(
                              (std::pow(2.0f * t - 2.0f, 2.0) * ((C2 + 1.0f) * (2.0f * t - 2.0f) + C2) + 2.0) / 2.0);
    case 25: // InElastic
        // The ends are pinned exactly: at t = 0 the formula would give −2^−10 × 0.5 ≈ −0.000488.
        if (t == 0.0f)
            return 0.0f;
        if (t == 1.0f)
            return 1.0f;
        return static_cast<float>(-std::pow(2.0, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * C4));
    case 26: // OutElastic
        if (t == 0.0f)
            return 0.0f;
        if (t == 1.0f)
            return 1.0f;
        return static_cast<float>(std::pow(2.0, -10.0f * t) * std::sin((10.0f * t - 0.75f) * C4) + 1.0);
    case 27: // InOutElastic
        if (t == 0.0f)
            return 0.0f;
        if (t == 1.0f)
            return 1.0f;
        return t < 0.5f ? static_cast<float>(
                              -(std::pow(2.0, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * C5)) / 2.0)
                        : static_cast<float>(
                              (std::pow(2.0, 10.0f - 20.0f * t) * std::sin((20.0f * t - 11.125f) * C5)) / 2.0 + 1.0);
    case 28: // InBounce
        // Mirrors OutBounce in both t and value, so InBounce(0) is 1 − OutBounce(1) = 0.
        return 1.0f - OutBounce(1.0f - t);
    case 29: // OutBounce
        return OutBounce(t);
    case 30: // InOutBounce
        // Each half squeezes a full bounce into [0, 0.5] or [0.5, 1]. At t = 0.5 the second branch
        // gives (1 + OutBounce(0)) / 2 = 0.5.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    default:
        // Curve indices out of range fall back to Linear.
        return t;
    }
}
} // namespace Easing
