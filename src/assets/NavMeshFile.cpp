/*
 * Checks nav-mesh contents before use and returns the first problem as a message. It checks vertex
 * positions, then per triangle its centroid and radius, corner indices and neighbour indices, then
 * every boundary loop index. Empty contents pass.
 */
#include "assets/NavMeshFile.h"

#include <fmt/format.h>

#include <cmath>

std::string FindNavMeshFileError(const BinaryNavMeshFileContents& aContents)
{
    // isfinite rejects both NaN and infinities.
    const auto isFinite = [](const std::array<float, 3>& aValue) {
        return std::isfinite(aValue[0]) && std::isfinite(aValue[1]) && std::isfinite(aValue[2]);
    };
    const std::size_t vertexCount = aContents.Vertices.size();
    // Path costs and distances are sums of these; one NaN would spoil every search.
    for (std::size_t v = 0; v < vertexCount; ++v)
    {
        if (!isFinite(aContents.Vertices[v]))
            return fmt::format("Vertex {} is not a finite position.", v);
    }
    const std::size_t triangleCount = aContents.Triangles.size();
    for (std::size_t t = 0; t < triangleCount; ++t)
    {
        const BinaryNavMeshTriangle& triangle = aContents.Triangles[t];
        if (!isFinite(triangle.Centroid) || !std::isfinite(triangle.Radius))
            return fmt::format("Triangle {} has a centroid or radius that is not finite.", t);
        for (std::uint32_t corner : triangle.VertexIndices)
        {
            if (corner >= vertexCount)
                return fmt::format("Triangle {} uses vertex {} but the file holds {} vertices.", t, corner,
                                   vertexCount);
        }
        for (std::uint32_t neighbour : triangle.Neighbours)
        {
            // NoNeighbour marks an unused slot and is the one value allowed past the triangle
            // count.
            if (neighbour != BinaryNavMeshTriangle::NoNeighbour && neighbour >= triangleCount)
                return fmt::format("Triangle {} names neighbour {} but the file holds {} triangles.", t, neighbour,
                                   triangleCount);
        }
    }
    // Island numbers are map keys and appear only in the message; the loop indices are what get
    // checked.
    for (const auto& [island, loops] : aContents.IslandBoundaries)
    {
        for (const std::vector<std::uint32_t>& loop : loops)
        {
            for (std::uint32_t index : loop)
            {
                // An index equal to the vertex count is already outside; a loop that repeats its
                // first index at the end passes as long as each index is in range.
                if (index >= vertexCount)
                    return fmt::format("Boundary of island {} uses vertex {} but the file holds {} vertices.", island,
                                       index, vertexCount);
            }
        }
    }
    return {};
}
