#include "scene/NavMesh.h"

#include "foundation/TriangleGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

namespace
{
// Rounding in the closest-point computation must never let pruning drop the true nearest
// triangle, so the bound is loosened a little.
bool CannotBeat(float aLowerBound, float aBestDistanceSquared)
{
    if (aLowerBound <= 0.0f)
        return false;
    const float loosened = aLowerBound * 0.999f;
    return loosened * loosened > aBestDistanceSquared;
}
} // namespace

std::array<Vector3f, 3> NavMesh::GetTriangleCorners(const NavMeshTriangle& aTriangle) const
{
    return {myVertices[aTriangle.VertexIndices[0]], myVertices[aTriangle.VertexIndices[1]],
            myVertices[aTriangle.VertexIndices[2]]};
}

std::array<Vector2f, 3> NavMesh::GetTriangleCornersXZ(const NavMeshTriangle& aTriangle) const
{
    const std::array<Vector3f, 3> corners = GetTriangleCorners(aTriangle);
    return {Vector2f{corners[0].x, corners[0].z}, Vector2f{corners[1].x, corners[1].z},
            Vector2f{corners[2].x, corners[2].z}};
}

std::uint32_t NavMesh::FindClosestTriangleIndex(const Vector3f& aPoint) const
{
    // A linear scan in index order; the corner radius only skips triangles that cannot be
    // strictly closer, so the lowest index still wins a tie.
    std::uint32_t best = InvalidIndex;
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    for (std::uint32_t i = 0; i < myTriangles.size(); ++i)
    {
        const NavMeshTriangle& triangle = myTriangles[i];
        if (best != InvalidIndex && CannotBeat(CommonUtilities::Distance(aPoint, triangle.Centroid) - myCornerRadii[i], bestDistanceSquared))
            continue;
        const Vector3f closest = ClosestPointOnTriangle(aPoint, GetTriangleCorners(triangle));
        const float distanceSquared = CommonUtilities::DistanceSqr(aPoint, closest);
        if (best == InvalidIndex || distanceSquared < bestDistanceSquared)
        {
            best = i;
            bestDistanceSquared = distanceSquared;
        }
    }
    return best;
}

std::uint32_t NavMesh::FindClosestTriangleIndexXZ(const Vector2f& aXZ) const
{
    std::uint32_t best = InvalidIndex;
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    for (std::uint32_t i = 0; i < myTriangles.size(); ++i)
    {
        const NavMeshTriangle& triangle = myTriangles[i];
        if (best != InvalidIndex)
        {
            // The corner radius in 3-D bounds the radius on the ground plane too.
            const float dx = aXZ.x - triangle.Centroid.x;
            const float dz = aXZ.y - triangle.Centroid.z;
            if (CannotBeat(std::sqrt(dx * dx + dz * dz) - myCornerRadii[i], bestDistanceSquared))
                continue;
        }
        const Vector2f closest = ClosestPointOnTriangle2D(aXZ, GetTriangleCornersXZ(triangle));
        const float dx = aXZ.x - closest.x;
        const float dz = aXZ.y - closest.y;
        const float distanceSquared = dx * dx + dz * dz;
        if (best == InvalidIndex || distanceSquared < bestDistanceSquared)
        {
            best = i;
            bestDistanceSquared = distanceSquared;
        }
    }
    return best;
}

const NavMeshTriangle* NavMesh::FindClosestTriangleXZ(const Vector2f& aXZ) const
{
    const std::uint32_t index = FindClosestTriangleIndexXZ(aXZ);
    return index == InvalidIndex ? nullptr : &myTriangles[index];
}

const NavMeshTriangle* NavMesh::FindTriangleAt(const Vector3f& aPoint) const
{
    const NavMeshTriangle* best = nullptr;
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    for (const NavMeshTriangle& triangle : myTriangles)
    {
        if (CommonUtilities::DistanceSqr(aPoint, triangle.Centroid) > triangle.Radius * triangle.Radius + 100.0f)
            continue;
        const float distanceSquared = CommonUtilities::DistanceSqr(aPoint, ClosestPointOnTriangle(aPoint, GetTriangleCorners(triangle)));
        if (best == nullptr || distanceSquared < bestDistanceSquared)
        {
            best = &triangle;
            bestDistanceSquared = distanceSquared;
        }
    }
    return best;
}

const NavMeshTriangle* NavMesh::FindTriangleAtInIsland(const Vector3f& aPoint, int aIsland) const
{
    const NavMeshTriangle* best = nullptr;
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    for (const NavMeshTriangle& triangle : myTriangles)
    {
        if (triangle.Island != aIsland)
            continue;
        if (CommonUtilities::DistanceSqr(aPoint, triangle.Centroid) > triangle.Radius * triangle.Radius + 100.0f)
            continue;
        const float distanceSquared = CommonUtilities::DistanceSqr(aPoint, ClosestPointOnTriangle(aPoint, GetTriangleCorners(triangle)));
        if (best == nullptr || distanceSquared < bestDistanceSquared)
        {
            best = &triangle;
            bestDistanceSquared = distanceSquared;
        }
    }
    return best;
}

const NavMeshTriangle* NavMesh::FindClosestTriangleInIsland(const Vector3f& aPoint, int aIsland) const
{
    const NavMeshTriangle* best = nullptr;
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    for (const NavMeshTriangle& triangle : myTriangles)
    {
        if (triangle.Island != aIsland)
            continue;
        const float distanceSquared = CommonUtilities::DistanceSqr(aPoint, ClosestPointOnTriangle(aPoint, GetTriangleCorners(triangle)));
        if (best == nullptr || distanceSquared < bestDistanceSquared)
        {
            best = &triangle;
            bestDistanceSquared = distanceSquared;
        }
    }
    return best;
}

int NavMesh::SideXZ(const Vector3f& a, const Vector3f& b)
{
    const Vector3f na = Vector3f{a.x, 0.0f, a.z}.GetNormalized();
    const Vector3f nb = Vector3f{b.x, 0.0f, b.z}.GetNormalized();
    const float side = nb.x * na.z - nb.z * na.x;
    if (side < 0.0f)
        return 0;
    if (side > 0.0f)
        return 1;
    return 2;
}

std::pair<Vector3f, Vector3f> NavMesh::GetPortal(const NavMeshTriangle& aFrom, const NavMeshTriangle& aTo) const
{
    std::array<Vector3f, 2> shared{};
    int sharedCount = 0;
    for (std::uint32_t corner : aFrom.VertexIndices)
    {
        if (sharedCount == 2)
            break;
        if (std::find(aTo.VertexIndices.begin(), aTo.VertexIndices.end(), corner) != aTo.VertexIndices.end())
            shared[sharedCount++] = myVertices[corner];
    }
    if (sharedCount == 0)
    {
        const Vector3f middle{(aFrom.Centroid.x + aTo.Centroid.x) * 0.5f, (aFrom.Centroid.y + aTo.Centroid.y) * 0.5f,
                              (aFrom.Centroid.z + aTo.Centroid.z) * 0.5f};
        return {middle, middle};
    }
    if (sharedCount == 1)
        return {shared[0], shared[0]};

    const Vector3f direction = (aTo.Centroid - aFrom.Centroid).GetNormalized();
    if (SideXZ(direction, shared[0] - aFrom.Centroid) == 0)
        return {shared[0], shared[1]};
    return {shared[1], shared[0]};
}

bool NavMesh::FindPath(std::vector<std::uint32_t>& aOutTriangles, const Vector3f& aStart, const Vector3f& aGoal,
                       float aMaxCost) const
{
    const std::uint32_t start = FindClosestTriangleIndex(aStart);
    const std::uint32_t goal = FindClosestTriangleIndex(aGoal);
    if (start == InvalidIndex || goal == InvalidIndex)
        return false;
    if (myTriangles[start].Island != myTriangles[goal].Island)
        return false;

    struct Node
    {
        std::uint32_t myParent = InvalidIndex;
        float myCost = 0.0f;
        float myTotal = 0.0f;
        bool myIsVisited = false;
    };
    std::vector<Node> nodes(myTriangles.size());
    const Vector3f& goalCentroid = myTriangles[goal].Centroid;

    Node& startNode = nodes[start];
    startNode.myCost = 0.0f;
    startNode.myTotal = CommonUtilities::Distance(myTriangles[start].Centroid, goalCentroid);
    startNode.myIsVisited = true;

    // Sorted by total, highest first: the cheapest node is popped from the back, and among
    // equal totals the one discovered last.
    std::vector<std::uint32_t> open;
    open.push_back(start);

    while (!open.empty())
    {
        const std::uint32_t current = open.back();
        open.pop_back();
        const Node currentNode = nodes[current];
        if (currentNode.myTotal > aMaxCost)
            return false;

        if (current == goal)
        {
            const std::size_t first = aOutTriangles.size();
            for (std::uint32_t index = current; index != InvalidIndex; index = nodes[index].myParent)
                aOutTriangles.push_back(index);
            std::reverse(aOutTriangles.begin() + static_cast<std::ptrdiff_t>(first), aOutTriangles.end());
            return true;
        }

        const NavMeshTriangle& triangle = myTriangles[current];
        for (std::uint32_t neighbour : triangle.Neighbours)
        {
            // Past the used entries; an index outside the mesh counts as the end as well.
            if (neighbour >= myTriangles.size())
                break;
            Node& node = nodes[neighbour];
            if (node.myIsVisited)
                continue;
            const Vector3f& centroid = myTriangles[neighbour].Centroid;
            node.myParent = current;
            node.myCost = currentNode.myCost + CommonUtilities::Distance(centroid, triangle.Centroid);
            node.myTotal = node.myCost + CommonUtilities::Distance(centroid, goalCentroid);
            node.myIsVisited = true;
            const float total = node.myTotal;
            const auto position = std::partition_point(open.begin(), open.end(),
                                                       [&](std::uint32_t anIndex) { return nodes[anIndex].myTotal >= total; });
            open.insert(position, neighbour);
        }
    }
    return false;
}

bool NavMesh::StringPullPath(const std::uint32_t* aTriangles, std::size_t aCount, const Vector3f& aStart, const Vector3f& aGoal,
                             std::vector<Vector3f>& aOutPoints) const
{
    if (aCount == 0 || aTriangles == nullptr)
        return false;
    for (std::size_t i = 0; i < aCount; ++i)
    {
        if (aTriangles[i] >= myTriangles.size())
            return false;
    }

    const NavMeshTriangle& last = myTriangles[aTriangles[aCount - 1]];
    const Vector3f goal = ClosestPointOnTriangle(aGoal, GetTriangleCorners(last));
    if (aTriangles[0] == aTriangles[aCount - 1])
    {
        aOutPoints.push_back(aStart);
        aOutPoints.push_back(goal);
        return true;
    }

    struct Portal
    {
        Vector3f myLeft;
        Vector3f myRight;
    };
    std::vector<Portal> portals(aCount);
    for (std::size_t k = 0; k + 1 < aCount; ++k)
    {
        const auto [left, right] = GetPortal(myTriangles[aTriangles[k]], myTriangles[aTriangles[k + 1]]);
        portals[k] = {left, right};
    }
    portals[aCount - 1] = {goal, goal};

    aOutPoints.push_back(aStart);
    Vector3f apex = aStart;
    std::size_t left = 0;
    std::size_t right = 0;
    const std::size_t count = aCount;

    for (std::size_t h = 1; h < count; ++h)
    {
        if (portals[h].myLeft != portals[left].myLeft)
        {
            const Vector3f newLeft = portals[h].myLeft - apex;
            if (SideXZ(portals[left].myLeft - apex, newLeft) != 0)
            {
                if (SideXZ(portals[right].myRight - apex, newLeft) == 1)
                {
                    // The new left edge crosses the right one: the right corner becomes the apex.
                    apex = portals[right].myRight;
                    aOutPoints.push_back(apex);
                    left = right + 1;
                    if (left >= count)
                        break;
                    while (portals[left].myRight == apex)
                    {
                        if (++left >= count)
                            break;
                    }
                    if (left >= count)
                        break;
                    right = left;
                    h = left;
                }
                else
                {
                    left = h;
                }
            }
        }

        if (portals[h].myRight != portals[right].myRight)
        {
            const Vector3f newRight = portals[h].myRight - apex;
            if (SideXZ(portals[right].myRight - apex, newRight) != 1)
            {
                if (SideXZ(portals[left].myLeft - apex, newRight) == 0)
                {
                    apex = portals[left].myLeft;
                    aOutPoints.push_back(apex);
                    ++left;
                    if (left >= count)
                        break;
                    while (portals[left].myLeft == apex)
                    {
                        if (++left >= count)
                            break;
                    }
                    if (left >= count)
                        break;
                    right = left;
                    h = left;
                }
                else
                {
                    right = h;
                }
            }
        }
    }

    aOutPoints.push_back(goal);
    return true;
}

bool NavMesh::ProjectPointXZ(const Vector2f& aXZ, Vector3f& aOutPoint) const
{
    const std::uint32_t index = FindClosestTriangleIndexXZ(aXZ);
    if (index == InvalidIndex)
        return false;
    const std::array<Vector3f, 3> corners = GetTriangleCorners(myTriangles[index]);
    const Vector3f normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]).GetNormalized();
    const Vector2f clamped = ClosestPointOnTriangle2D(aXZ, GetTriangleCornersXZ(myTriangles[index]));

    const float height = (normal.Dot(corners[0]) - normal.x * clamped.x - normal.z * clamped.y) / normal.y;
    if (std::isfinite(height))
    {
        // Rounding on a steep triangle can push the plane height past the triangle itself.
        const float lowest = std::min({corners[0].y, corners[1].y, corners[2].y});
        const float highest = std::max({corners[0].y, corners[1].y, corners[2].y});
        aOutPoint = {clamped.x, std::clamp(height, lowest, highest), clamped.y};
        return true;
    }
    // A vertical (or degenerate) triangle has no single height over a ground point.
    const Vector3f probe{clamped.x, myTriangles[index].Centroid.y, clamped.y};
    aOutPoint = ClosestPointOnTriangle(probe, corners);
    if (!std::isfinite(aOutPoint.x) || !std::isfinite(aOutPoint.y) || !std::isfinite(aOutPoint.z))
        aOutPoint = probe;
    return true;
}

Vector3f NavMesh::ProjectPointXZ(const Vector2f& aXZ) const
{
    Vector3f point{aXZ.x, 0.0f, aXZ.y};
    ProjectPointXZ(aXZ, point);
    return point;
}

bool NavMesh::RaycastBoundaryEdges(const Vector2f& aOrigin, const Vector2f& aDirection, const BoundaryLoops& aLoops,
                                   std::vector<Vector4f>& aHits) const
{
    bool hit = false;
    for (const std::vector<std::uint32_t>& loop : aLoops)
    {
        for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        {
            if (loop[i] >= myVertices.size() || loop[i + 1] >= myVertices.size())
                continue;
            const Vector3f& p0 = myVertices[loop[i]];
            const Vector3f& p1 = myVertices[loop[i + 1]];
            const float edgeX = p1.x - p0.x;
            const float edgeZ = p1.z - p0.z;
            const float denominator = aDirection.x * edgeZ - aDirection.y * edgeX;
            const float offsetX = aOrigin.x - p0.x;
            const float offsetZ = aOrigin.y - p0.z;
            const float s = (offsetZ * aDirection.x - offsetX * aDirection.y) / denominator;
            if (!(s >= 0.0f && s <= 1.0f))
                continue;
            const float t = (offsetZ * edgeX - edgeZ * offsetX) / denominator;
            if (!(t >= 0.0f))
                continue;
            const float length = std::sqrt(edgeX * edgeX + edgeZ * edgeZ);
            const float normalX = length == 0.0f ? 0.0f : edgeZ / length;
            const float normalZ = length == 0.0f ? 0.0f : -edgeX / length;
            aHits.push_back({aOrigin.x + aDirection.x * t, aOrigin.y + aDirection.y * t, normalX, normalZ});
            hit = true;
        }
    }
    return hit;
}

bool NavMesh::RaycastIslandBoundary(const Vector2f& aOrigin, const Vector2f& aDirection, std::uint32_t aIsland,
                                    std::vector<Vector4f>& aHits) const
{
    const auto found = myIslandBoundaries.find(aIsland);
    if (found == myIslandBoundaries.end())
        return false;
    return RaycastBoundaryEdges(aOrigin, aDirection, found->second, aHits);
}
