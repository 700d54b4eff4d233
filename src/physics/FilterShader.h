#pragma once
// Collision filtering by bare bit words: word 0 is a shape's layer bits, word 1 the mask of layers
// it interacts with; two shapes interact when each one's layer is in the other's mask.

#include <cstdint>

namespace physics
{
struct FilterData
{
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
};

// PhysX's values, so the reported words read the same.
namespace PairFlags
{
inline constexpr std::uint16_t SolveContact = 1 << 0;
inline constexpr std::uint16_t NotifyTouchFound = 1 << 2;
inline constexpr std::uint16_t NotifyTouchLost = 1 << 4;
inline constexpr std::uint16_t NotifyContactPoints = 1 << 9;
inline constexpr std::uint16_t DetectDiscreteContact = 1 << 10;
inline constexpr std::uint16_t TriggerDefault = NotifyTouchFound | NotifyTouchLost | DetectDiscreteContact; // 0x414
inline constexpr std::uint16_t ContactDefault =
    SolveContact | DetectDiscreteContact | NotifyTouchFound | NotifyTouchLost | NotifyContactPoints; // 0x615
} // namespace PairFlags

namespace FilterFlags
{
inline constexpr std::uint16_t Default = 0;
inline constexpr std::uint16_t Suppress = 1 << 1;
} // namespace FilterFlags

constexpr bool ShapesInteract(std::uint32_t aLayer0, std::uint32_t aMask0, std::uint32_t aLayer1, std::uint32_t aMask1)
{
    return (aLayer1 & aMask0) != 0 && (aLayer0 & aMask1) != 0;
}

// The pair rule for two shapes: Default with the pair's flags when they interact (trigger flags
// when either is a trigger), Suppress with the flags untouched otherwise.
std::uint16_t FilterShader(bool aIsTrigger0, const FilterData& aData0, bool aIsTrigger1, const FilterData& aData1,
                           std::uint16_t& aOutPairFlags);
} // namespace physics
