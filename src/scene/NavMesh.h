#pragma once
// The walkable surface of a level as a graph of triangles, with the path and ground queries the
// enemies move by. Positions are world space in centimetres; "XZ" is the ground plane (y is up).

#include "foundation/Vector.h"
#include "scene/NavMeshTriangle.h"
#include "scene/NavMeshTriangleGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class NavMesh
{
public:
    static constexpr std::uint32_t InvalidIndex = NavMeshTriangle::InvalidIndex;

    // Per island, its boundary loops; consecutive indices of a loop are one edge, and the last
    // index is not joined back to the first.
    using BoundaryLoops = std::vector<std::vector<std::uint32_t>>;
    using IslandBoundaryMap = std::unordered_map<std::uint32_t, BoundaryLoops>;

    NavMesh() = default;

    // Takes the mesh's data. A triangle whose vertex index lies past aVertices is an error (logged)
    // and leaves the mesh empty; the nav-mesh asset refuses such files before they get here.
    void Initialize(std::vector<NavMeshTriangle>&& aTriangles, std::vector<CommonUtilities::Vector3<float>>&& aVertices,
                    IslandBoundaryMap&& aBoundaries);

    // A* over the triangles from the one closest to aStart to the one closest to aGoal; appends
    // the corridor (start triangle first) to aOutTriangles. False when there is no mesh, the two
    // lie on different islands, or no corridor costs at most aMaxCost.
    bool FindPath(std::vector<std::uint32_t>& aOutTriangles, const CommonUtilities::Vector3<float>& aStart,
                  const CommonUtilities::Vector3<float>& aGoal, float aMaxCost) const;

    // Funnel pass over a corridor: appends the corners of the shortest polyline from aStart to
    // aGoal (clamped into the last triangle). False for an empty corridor or an index outside the
    // mesh.
    bool StringPullPath(const std::uint32_t* aTriangles, std::size_t aCount,
                        const CommonUtilities::Vector3<float>& aStart, const CommonUtilities::Vector3<float>& aGoal,
                        std::vector<CommonUtilities::Vector3<float>>& aOutPoints) const;

    // The ground point under aXZ: clamped into the closest triangle in XZ, height from its plane.
    // A vertical triangle has no height at a point; the closest point of the triangle at the
    // centroid's height stands in. On an empty mesh the bool form returns false; the other form
    // then answers (x, 0, z).
    bool ProjectPointXZ(const CommonUtilities::Vector2<float>& aXZ, CommonUtilities::Vector3<float>& aOutPoint) const;
    CommonUtilities::Vector3<float> ProjectPointXZ(const CommonUtilities::Vector2<float>& aXZ) const;

    // InvalidIndex on an empty mesh. Ties go to the lowest index.
    std::uint32_t FindClosestTriangleIndex(const CommonUtilities::Vector3<float>& aPoint) const;
    std::uint32_t FindClosestTriangleIndexXZ(const CommonUtilities::Vector2<float>& aXZ) const;

    // Null on an empty mesh.
    const NavMeshTriangle* FindClosestTriangleXZ(const CommonUtilities::Vector2<float>& aXZ) const;
    // Only triangles within their radius plus 10 cm (squared slack 100) are candidates.
    const NavMeshTriangle* FindTriangleAt(const CommonUtilities::Vector3<float>& aPoint) const;
    const NavMeshTriangle* FindTriangleAtInIsland(const CommonUtilities::Vector3<float>& aPoint, int aIsland) const;
    const NavMeshTriangle* FindClosestTriangleInIsland(const CommonUtilities::Vector3<float>& aPoint,
                                                       int aIsland) const;

    std::array<CommonUtilities::Vector3<float>, 3> GetTriangleCorners(const NavMeshTriangle& aTriangle) const;
    std::array<CommonUtilities::Vector2<float>, 3> GetTriangleCornersXZ(const NavMeshTriangle& aTriangle) const;

    // The edge shared by two neighbours as (left, right) seen from aFrom towards aTo. Triangles
    // that share fewer than two corners get a one-point portal (the shared corner, or midway
    // between the centroids).
    std::pair<CommonUtilities::Vector3<float>, CommonUtilities::Vector3<float>> GetPortal(
        const NavMeshTriangle& aFrom, const NavMeshTriangle& aTo) const;

    // On the ground plane, for a walker facing a (x right, z forward, y up): 0 when b points to
    // their left, 1 to their right, 2 when parallel, zero or not a number.
    static int SideXZ(const CommonUtilities::Vector3<float>& a, const CommonUtilities::Vector3<float>& b);

    // 2-D ray casts against boundary edges; each hit is (x, z, normal x, normal z), every hit in
    // loop and edge order. An island without boundaries has no hits.
    bool RaycastIslandBoundary(const CommonUtilities::Vector2<float>& aOrigin,
                               const CommonUtilities::Vector2<float>& aDirection, std::uint32_t aIsland,
                               std::vector<CommonUtilities::Vector4<float>>& aHits) const;
    bool RaycastBoundaryEdges(const CommonUtilities::Vector2<float>& aOrigin,
                              const CommonUtilities::Vector2<float>& aDirection, const BoundaryLoops& aLoops,
                              std::vector<CommonUtilities::Vector4<float>>& aHits) const;

    const std::vector<NavMeshTriangle>& GetTriangles() const { return myTriangles; }
    const std::vector<CommonUtilities::Vector3<float>>& GetVertices() const { return myVertices; }
    const IslandBoundaryMap& GetIslandBoundaries() const { return myIslandBoundaries; }
    const CommonUtilities::Vector3<float>& GetBoundsMin() const { return myBoundsMin; }
    const CommonUtilities::Vector3<float>& GetBoundsMax() const { return myBoundsMax; }

private:
    // The triangle whose surface lies nearest the point, in one island or any; with aWithinReach,
    // only triangles whose bounding sphere (grown by 10 cm) holds the point count.
    const NavMeshTriangle* FindNearestTriangle(const CommonUtilities::Vector3<float>& aPoint,
                                               std::optional<int> anIsland, bool aWithinReach) const;

    std::vector<NavMeshTriangle> myTriangles;
    IslandBoundaryMap myIslandBoundaries;
    std::vector<CommonUtilities::Vector3<float>> myVertices;
    CommonUtilities::Vector3<float> myBoundsMin;
    CommonUtilities::Vector3<float> myBoundsMax;
    // Derived from the triangles and vertices; speeds up the nearest-triangle searches.
    NavMeshTriangleGrid myTriangleGrid;
    // No triangle within reach of a point lies farther from it on the ground (centimetres).
    float myReachLimit = 0.0f;
    // Per triangle and neighbour slot, the distance between the two centroids (centimetres).
    std::vector<std::array<float, 3>> myNeighbourDistances;
};
