#include "assets/NavMeshFile.h"

#include <fmt/format.h>

std::string FindNavMeshFileError(const BinaryNavMeshFileContents& aContents)
{
    const std::size_t vertexCount = aContents.Vertices.size();
    const std::size_t triangleCount = aContents.Triangles.size();
    for (std::size_t t = 0; t < triangleCount; ++t)
    {
        const BinaryNavMeshTriangle& triangle = aContents.Triangles[t];
        for (std::uint32_t corner : triangle.VertexIndices)
        {
            if (corner >= vertexCount)
                return fmt::format("Triangle {} uses vertex {} but the file holds {} vertices.", t, corner, vertexCount);
        }
        for (std::uint32_t neighbour : triangle.Neighbours)
        {
            if (neighbour != BinaryNavMeshTriangle::NoNeighbour && neighbour >= triangleCount)
                return fmt::format("Triangle {} names neighbour {} but the file holds {} triangles.", t, neighbour,
                                   triangleCount);
        }
    }
    for (const auto& [island, loops] : aContents.IslandBoundaries)
    {
        for (const std::vector<std::uint32_t>& loop : loops)
        {
            for (std::uint32_t index : loop)
            {
                if (index >= vertexCount)
                    return fmt::format("Boundary of island {} uses vertex {} but the file holds {} vertices.", island, index,
                                       vertexCount);
            }
        }
    }
    return {};
}
