#pragma once
// The collider layers the player tells apart, on contact and in its probes of the world (bits of a
// collider's layer mask).

#include <cstdint>

namespace PlayerContactLayer
{
constexpr std::uint32_t Bubble = 0x08;
constexpr std::uint32_t Hazard = 0x10;
constexpr std::uint32_t Pickup = 0x20;
constexpr std::uint32_t Electric = 0x40;
constexpr std::uint32_t FinalPickup = 0x80;
} // namespace PlayerContactLayer
