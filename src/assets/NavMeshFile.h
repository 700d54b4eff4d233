#pragma once
// The ".bnm" nav-mesh file: header "NAVMESH" "0.1.3", then one BinaryNavMeshFileContents.

#include "assets/BinaryAssetFile.h"
#include "assets/KqSerialize.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// 44 bytes in the file.
struct BinaryNavMeshTriangle
{
    static constexpr std::uint32_t NoNeighbour = 0xFFFFFFFFu;

    // Triangle across each edge; used entries come first.
    std::array<std::uint32_t, 3> Neighbours{NoNeighbour, NoNeighbour, NoNeighbour};
    std::array<std::uint32_t, 3> VertexIndices{};
    std::array<float, 3> Centroid{}; // centimetres
    std::uint32_t Island = 0;
    float Radius = 0.0f; // centimetres around the centroid

    KQSERIALIZE_FIELDS(BinaryNavMeshTriangle, KQ_FIELD(Neighbours), KQ_FIELD(VertexIndices), KQ_FIELD(Centroid),
                       KQ_FIELD(Island), KQ_FIELD(Radius))
};

struct BinaryNavMeshFileContents
{
    using BoundaryLoops = std::vector<std::vector<std::uint32_t>>;

    std::vector<BinaryFileLogEntry> Log;
    std::string Label;
    std::array<float, 3> FirstVector{};
    std::array<float, 3> SecondVector{};
    std::vector<BinaryNavMeshTriangle> Triangles;
    std::vector<std::array<float, 3>> Vertices; // centimetres
    // Per island its boundary loops: consecutive indices are one edge, the last is not joined
    // back to the first.
    std::map<std::uint32_t, BoundaryLoops> IslandBoundaries;

    KQSERIALIZE_FIELDS(BinaryNavMeshFileContents, KQ_FIELD(Log), KQ_FIELD(Label), KQ_FIELD(FirstVector),
                       KQ_FIELD(SecondVector), KQ_FIELD(Triangles), KQ_FIELD(Vertices), KQ_FIELD(IslandBoundaries))
};

// Empty when every index lies inside its list and every position is finite; otherwise what is
// wrong, for an error line.
std::string FindNavMeshFileError(const BinaryNavMeshFileContents& aContents);
