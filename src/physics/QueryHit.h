#pragma once
// What a scene query answers, and the filter functions that decide which shapes it considers.

#include "foundation/Vector.h"
#include "physics/FilterShader.h"

#include <cstdint>

namespace physics
{
class Actor;
class Shape;

struct QueryHit
{
    Actor* actor = nullptr;
    Shape* shape = nullptr;
    CommonUtilities::Vector3f position; // world, cm
    CommonUtilities::Vector3f normal;   // world, unit length
    // False for a sweep's shape that already overlapped the start pose: no position, and the
    // normal is the reversed sweep direction.
    bool hasPosition = false;
    bool hasNormal = false;
};

struct OverlapHit
{
    Actor* actor = nullptr;
    Shape* shape = nullptr;
};

// Kinds a filter function answers: the shape is ignored, touched (a sweep goes on past it) or
// blocks (the query ends there).
namespace QueryHitType
{
inline constexpr std::uint16_t None = 0;
inline constexpr std::uint16_t Touch = 1;
inline constexpr std::uint16_t Block = 2;
} // namespace QueryHitType

// Called for every shape a query considers: the query's mask, the shape's filter words (0: layer,
// 1: mask), the shape and its actor.
using QueryFilterFunction = std::uint16_t (*)(std::uint32_t aQueryMask, FilterData aShapeWords, Shape* aShape,
                                              Actor* aActor);

// A touch when the query's mask holds one of the shape's layer bits.
std::uint16_t LayerFilter(std::uint32_t aQueryMask, FilterData aShapeWords, Shape* aShape, Actor* aActor);
// The same, never for a trigger shape.
std::uint16_t LayerFilterNoTriggers(std::uint32_t aQueryMask, FilterData aShapeWords, Shape* aShape, Actor* aActor);
} // namespace physics
