/*
 * Builds nav-mesh contents from indexed triangles in four passes over the triangle list. The first
 * maps each undirected edge to the triangles that use it. The second fills corners, centroid,
 * radius and neighbours per triangle, and the third flood-fills neighbours into islands. The last
 * collects edges used by one triangle into each island's boundary loops. The edge map from the
 * first pass feeds both the neighbour and the boundary passes, and vertices are copied as given.
 */
#include "assets/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>

namespace
{
// Sorts the two indices so both directions of an edge give one key: (7, 3) and (3, 7) both become
// 7 << 32 | 3.
std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t low = std::min(a, b);
    const std::uint32_t high = std::max(a, b);
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

struct BoundaryEdge
{
    std::uint32_t myFrom;
    std::uint32_t myTo;
};

// Chains an island's boundary edges into loops; a closed loop repeats its first index at the end,
// since the file format never joins the last index back to the first.
BinaryNavMeshFileContents::BoundaryLoops ChainLoops(const std::vector<BoundaryEdge>& someEdges)
{
    // Looks edges up by start vertex; a vertex where boundaries touch has several.
    std::unordered_multimap<std::uint32_t, std::size_t> edgesFrom;
    for (std::size_t i = 0; i < someEdges.size(); ++i)
        edgesFrom.emplace(someEdges[i].myFrom, i);

    std::vector<bool> used(someEdges.size(), false);
    BinaryNavMeshFileContents::BoundaryLoops loops;
    for (std::size_t first = 0; first < someEdges.size(); ++first)
    {
        if (used[first])
            continue;
        used[first] = true;
        std::vector<std::uint32_t> loop{someEdges[first].myFrom, someEdges[first].myTo};
        // Walks from the last index along any unused edge that starts there, until the loop
        // returns to its start; if no such edge is left, the chain is kept open. Edges (0,1),
        // (1,2), (2,0) give [0, 1, 2, 0].
        while (loop.back() != loop.front())
        {
            const auto [begin, end] = edgesFrom.equal_range(loop.back());
            // At a vertex with several unused edges, whichever the map yields first is taken.
            auto next = std::find_if(begin, end, [&](const auto& anEntry) { return !used[anEntry.second]; });
            if (next == end)
                break;
            used[next->second] = true;
            loop.push_back(someEdges[next->second].myTo);
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}
} // namespace

std::string WriteNavMeshFile(const BinaryNavMeshFileContents& aContents)
{
    kqserialize::StringWriter writer;
    kqserialize::Write(MakeFileHeader(BinaryNavMeshFileHeader), writer);
    kqserialize::Write(aContents, writer);
    return writer.TakeBytes();
}

BinaryNavMeshFileContents BuildNavMeshFileContents(const std::vector<std::array<float, 3>>& someVertices,
                                                   const std::vector<std::array<std::uint32_t, 3>>& someTriangles)
{
    BinaryNavMeshFileContents contents;
    contents.Vertices = someVertices;
    contents.Triangles.resize(someTriangles.size());

    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> trianglesOfEdge;
    trianglesOfEdge.reserve(someTriangles.size() * 2);
    for (std::uint32_t t = 0; t < someTriangles.size(); ++t)
    {
        for (int e = 0; e < 3; ++e)
            trianglesOfEdge[EdgeKey(someTriangles[t][e], someTriangles[t][(e + 1) % 3])].push_back(t);
    }

    for (std::uint32_t t = 0; t < someTriangles.size(); ++t)
    {
        BinaryNavMeshTriangle& triangle = contents.Triangles[t];
        triangle.VertexIndices = someTriangles[t];

        std::array<float, 3> centroid{};
        for (std::uint32_t corner : triangle.VertexIndices)
        {
            for (int axis = 0; axis < 3; ++axis)
                centroid[axis] += someVertices[corner][axis] / 3.0f;
        }
        triangle.Centroid = centroid;
        float radiusSquared = 0.0f;
        for (std::uint32_t corner : triangle.VertexIndices)
        {
            float distanceSquared = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                distanceSquared +=
                    (someVertices[corner][axis] - centroid[axis]) * (someVertices[corner][axis] - centroid[axis]);
            radiusSquared = std::max(radiusSquared, distanceSquared);
        }
        triangle.Radius = std::sqrt(radiusSquared);

        // used counts filled Neighbours entries, so neighbours fill the array from the front and
        // unused entries stay NoNeighbour at the end. An edge used once has no neighbour, and a
        // third triangle on an edge gets none across it.
        int used = 0;
        for (int e = 0; e < 3; ++e)
        {
            const std::vector<std::uint32_t>& sharing =
                trianglesOfEdge[EdgeKey(someTriangles[t][e], someTriangles[t][(e + 1) % 3])];
            // Only the first two triangles of an edge count as neighbours.
            if (sharing.size() >= 2 && (sharing[0] == t || sharing[1] == t))
                triangle.Neighbours[used++] = sharing[0] == t ? sharing[1] : sharing[0];
        }
    }

    // Islands: connected regions, numbered in the order of their lowest triangle index.
    constexpr std::uint32_t unassigned = 0xFFFFFFFFu;
    std::vector<std::uint32_t> island(someTriangles.size(), unassigned);
    std::uint32_t islandCount = 0;
    // Breadth-first fill over the neighbour links. Seeds run in index order, so island 0 always
    // holds triangle 0.
    for (std::uint32_t seed = 0; seed < someTriangles.size(); ++seed)
    {
        if (island[seed] != unassigned)
            continue;
        std::deque<std::uint32_t> queue{seed};
        island[seed] = islandCount;
        while (!queue.empty())
        {
            const std::uint32_t t = queue.front();
            queue.pop_front();
            for (std::uint32_t neighbour : contents.Triangles[t].Neighbours)
            {
                // Used entries come first, so the first NoNeighbour ends the list.
                if (neighbour == BinaryNavMeshTriangle::NoNeighbour)
                    break;
                if (island[neighbour] == unassigned)
                {
                    island[neighbour] = islandCount;
                    queue.push_back(neighbour);
                }
            }
        }
        ++islandCount;
    }

    // Boundary edges, oriented with their triangle on the left seen from above, so the edge
    // normal (z, -x) points out of the island.
    std::vector<std::vector<BoundaryEdge>> boundaryEdges(islandCount);
    for (std::uint32_t t = 0; t < someTriangles.size(); ++t)
    {
        contents.Triangles[t].Island = island[t];
        for (int e = 0; e < 3; ++e)
        {
            const std::uint32_t from = someTriangles[t][e];
            const std::uint32_t to = someTriangles[t][(e + 1) % 3];
            const std::uint32_t opposite = someTriangles[t][(e + 2) % 3];
            // Only an edge of a single triangle is a boundary; an edge shared by three or more
            // triangles is not one either.
            if (trianglesOfEdge[EdgeKey(from, to)].size() != 1)
                continue;
            const float edgeX = someVertices[to][0] - someVertices[from][0];
            const float edgeZ = someVertices[to][2] - someVertices[from][2];
            const float toOppositeX = someVertices[opposite][0] - someVertices[from][0];
            const float toOppositeZ = someVertices[opposite][2] - someVertices[from][2];
            // Positive when the opposite corner lies to the left of from -> to.
            const float side = edgeX * toOppositeZ - edgeZ * toOppositeX;
            // Example: from (0,0,0) to (1,0,0) with the opposite corner at (0,0,1) gives side 1
            // and keeps from -> to. A degenerate triangle, with side 0, also keeps its order.
            if (side < 0.0f)
                boundaryEdges[island[t]].push_back({to, from});
            else
                boundaryEdges[island[t]].push_back({from, to});
        }
    }
    // Every island gets an entry, with an empty loop list when it has no boundary edges.
    for (std::uint32_t i = 0; i < islandCount; ++i)
        contents.IslandBoundaries.emplace(i, ChainLoops(boundaryEdges[i]));
    return contents;
}
