#include "foundation/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace
{
std::mt19937& GetEngine()
{
    static std::mt19937 engine(std::random_device{}());
    return engine;
}
} // namespace

float RandomFloat(float aMin, float aMax)
{
    // Widen by one step so that aMax itself can come out of a half-open draw.
    const float high = std::nextafter(aMax, std::numeric_limits<float>::max());
    const float unit = static_cast<float>(GetEngine()() >> 8) * (1.0f / 16777216.0f); // 24 bits, [0, 1)
    const float value = unit * (high - aMin) + aMin;
    // The widened bound, or rounding near it, must not leak past the requested range.
    return std::min(value, std::max(aMin, aMax));
}

int RandomInt(int aMin, int aMax)
{
    // Multiply-and-shift with rejection (Lemire), on unsigned 32-bit arithmetic.
    std::mt19937& engine = GetEngine();
    const std::uint32_t range = static_cast<std::uint32_t>(aMax) - static_cast<std::uint32_t>(aMin) + 1u;
    if (range == 0)
        return static_cast<int>(static_cast<std::uint32_t>(aMin) + static_cast<std::uint32_t>(engine()));
    std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
    if (static_cast<std::uint32_t>(m) < range)
    {
        const std::uint32_t threshold = (0u - range) % range;
        while (static_cast<std::uint32_t>(m) < threshold)
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine())) * range;
    }
    return static_cast<int>(static_cast<std::uint32_t>(aMin) + static_cast<std::uint32_t>(m >> 32));
}
