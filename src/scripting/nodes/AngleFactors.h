#pragma once
// The degree factors of the trigonometry nodes, as the exact float bit patterns graphs were tuned
// with (not the float nearest to pi / 180 computed another way).

#include <bit>
#include <cstdint>

inline constexpr float DegreesToRadians = std::bit_cast<float>(std::uint32_t{0x3C8EFA35}); // 0.017453292
inline constexpr float RadiansToDegrees = std::bit_cast<float>(std::uint32_t{0x42652EE0}); // 57.295776
