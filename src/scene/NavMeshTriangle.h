#pragma once
// One walkable triangle of a nav mesh, with its neighbours across each edge.

#include "foundation/Vector.h"

#include <array>
#include <cstdint>

struct NavMeshTriangle
{
    static constexpr std::uint32_t InvalidIndex = 0xFFFFFFFFu;

    CommonUtilities::Vector3<float> Centroid;
    std::array<std::uint32_t, 3> VertexIndices{};
    // Used entries come first; InvalidIndex marks "no neighbour across this edge".
    std::array<std::uint32_t, 3> Neighbours{InvalidIndex, InvalidIndex, InvalidIndex};
    std::int32_t Island = 0;
    // Bounding radius around the centroid (centimetres).
    float Radius = 0.0f;
};
