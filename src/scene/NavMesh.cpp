#include "scene/NavMesh.h"

#include "foundation/SceneLogCategories.h"
#include "foundation/TriangleGeometry.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

namespace
{
// The nearest eligible triangle by anExactDistanceSquared, the lowest index winning a tie, exactly
// as a scan over every triangle in index order finds it. The grid is walked in rings of cells
// around the point; a cell farther than the best distance so far cannot hold a closer triangle (a
// triangle is listed in the cell of its point nearest to the query, and the ground distance is
// never more than the distance), and the walk ends when a whole ring lies beyond it. aLimit is a
// ground distance no eligible triangle lies beyond (infinite when there is none). A distance that
// is not a number has no place in that order, so such a search is answered by the scan.
template <typename Eligible, typename ExactDistanceSquared>
std::uint32_t FindClosest(const NavMeshTriangleGrid& aGrid, std::size_t aCount, float aX, float aZ, float aLimit,
                          Eligible&& anEligible, ExactDistanceSquared&& anExactDistanceSquared)
{
    std::uint32_t best = NavMesh::InvalidIndex;
    float bestDistanceSquared = std::numeric_limits<float>::infinity();
    // Loosened so that rounding never skips a cell that holds a contender.
    float reach = aLimit;
    bool sawNotANumber = false;
    const auto consider = [&](std::uint32_t anIndex) {
        if (!anEligible(anIndex))
            return;
        const float distanceSquared = anExactDistanceSquared(anIndex);
        sawNotANumber = sawNotANumber || std::isnan(distanceSquared);
        if (best == NavMesh::InvalidIndex || distanceSquared < bestDistanceSquared ||
            (distanceSquared == bestDistanceSquared && anIndex < best))
        {
            best = anIndex;
            bestDistanceSquared = distanceSquared;
            reach = std::min(aLimit, std::sqrt(bestDistanceSquared) * 1.0001f + 1e-3f);
        }
    };
    const auto scan = [&] {
        best = NavMesh::InvalidIndex;
        bestDistanceSquared = std::numeric_limits<float>::infinity();
        for (std::uint32_t i = 0; i < aCount; ++i)
        {
            if (!anEligible(i))
                continue;
            const float distanceSquared = anExactDistanceSquared(i);
            if (best == NavMesh::InvalidIndex || distanceSquared < bestDistanceSquared)
            {
                best = i;
                bestDistanceSquared = distanceSquared;
            }
        }
        return best;
    };

    if (aGrid.IsEmpty() || !std::isfinite(aX) || !std::isfinite(aZ))
        return scan();
    for (std::uint32_t index : aGrid.GetUnbounded())
        consider(index);

    const int centerColumn = aGrid.ColumnOf(aX);
    const int centerRow = aGrid.RowOf(aZ);
    const int lastRing = std::max(aGrid.GetColumns(), aGrid.GetRows());
    for (int ring = 0; ring <= lastRing; ++ring)
    {
        const int row0 = std::max(centerRow - ring, 0);
        const int row1 = std::min(centerRow + ring, aGrid.GetRows() - 1);
        const int column0 = std::max(centerColumn - ring, 0);
        const int column1 = std::min(centerColumn + ring, aGrid.GetColumns() - 1);
        for (int row = row0; row <= row1; ++row)
        {
            const bool isEdgeRow = row == centerRow - ring || row == centerRow + ring;
            // Inside the ring only its first and last column belong to it.
            const int step = isEdgeRow ? 1 : std::max(1, 2 * ring);
            for (int column = isEdgeRow ? column0 : centerColumn - ring;
                 column <= (isEdgeRow ? column1 : centerColumn + ring); column += step)
            {
                if (column < 0 || column >= aGrid.GetColumns())
                    continue;
                if (aGrid.DistanceToCell(aX, aZ, column, row) > reach)
                    continue;
                const auto [first, last] = aGrid.GetCell(column, row);
                for (const std::uint32_t* triangle = first; triangle != last; ++triangle)
                    consider(*triangle);
            }
        }
        // Every cell of the next ring is at least this far away on the ground.
        if (static_cast<float>(ring) * aGrid.GetCellSize() > reach)
            break;
    }
    return sawNotANumber ? scan() : best;
}

constexpr auto Everyone = [](std::uint32_t) { return true; };
constexpr float NoLimit = std::numeric_limits<float>::infinity();
} // namespace

void NavMesh::Initialize(std::vector<NavMeshTriangle>&& aTriangles, std::vector<Vector3f>&& aVertices,
                         IslandBoundaryMap&& aBoundaries)
{
    // Every query reads corners through these indices, so one past the list refuses the data.
    for (std::size_t t = 0; t < aTriangles.size(); ++t)
    {
        for (std::uint32_t corner : aTriangles[t].VertexIndices)
        {
            if (corner < aVertices.size())
                continue;
            LogScene.Log(Logger::LogLevel::Error,
                         "NavMesh::Initialize: triangle {} uses vertex {} but the mesh has {} vertices; the nav mesh "
                         "is left empty.",
                         t, corner, aVertices.size());
            aTriangles.clear();
            aVertices.clear();
            aBoundaries.clear();
            break;
        }
    }
    myTriangles = std::move(aTriangles);
    myVertices = std::move(aVertices);
    myIslandBoundaries = std::move(aBoundaries);
    myBoundsMin = {FLT_MAX, FLT_MAX, FLT_MAX};
    myBoundsMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const CommonUtilities::Vector3<float>& vertex : myVertices)
    {
        myBoundsMin = {vertex.x < myBoundsMin.x ? vertex.x : myBoundsMin.x,
                       vertex.y < myBoundsMin.y ? vertex.y : myBoundsMin.y,
                       vertex.z < myBoundsMin.z ? vertex.z : myBoundsMin.z};
        myBoundsMax = {vertex.x > myBoundsMax.x ? vertex.x : myBoundsMax.x,
                       vertex.y > myBoundsMax.y ? vertex.y : myBoundsMax.y,
                       vertex.z > myBoundsMax.z ? vertex.z : myBoundsMax.z};
    }
    myTriangleGrid.Build(myTriangles, myVertices);

    // A triangle within reach of a point has its centroid within sqrt(radius^2 + 100) of it, and
    // so a corner, and with it a cell of the triangle, within that plus the corner's ground
    // distance from the centroid. The largest such sum bounds every reach search on the ground.
    // A triangle with a corner off the grid is measured by every search anyway; any other without
    // a finite bound (a radius or centroid that is not finite) may be within reach of anything.
    double reachLimit = 0.0;
    for (const NavMeshTriangle& triangle : myTriangles)
    {
        double farthestCorner = 0.0;
        bool onTheGrid = true;
        for (const std::uint32_t corner : triangle.VertexIndices)
        {
            onTheGrid = onTheGrid && std::isfinite(myVertices[corner].x) && std::isfinite(myVertices[corner].z);
            const double dx = static_cast<double>(myVertices[corner].x) - triangle.Centroid.x;
            const double dz = static_cast<double>(myVertices[corner].z) - triangle.Centroid.z;
            farthestCorner = std::max(farthestCorner, std::sqrt(dx * dx + dz * dz));
        }
        const double radius = triangle.Radius;
        const Vector3f& centroid = triangle.Centroid;
        const double bound = std::sqrt(radius * radius + 100.0) + farthestCorner;
        if (!onTheGrid)
            continue;
        if (!std::isfinite(bound) || !std::isfinite(centroid.x) || !std::isfinite(centroid.y) ||
            !std::isfinite(centroid.z))
        {
            reachLimit = INFINITY;
            break;
        }
        reachLimit = std::max(reachLimit, bound);
    }
    // Loosened for the float arithmetic of the reach test; without a finite bound, none.
    myReachLimit =
        std::isfinite(reachLimit) && reachLimit < 1e30 ? static_cast<float>(reachLimit * 1.001 + 1.0) : NoLimit;

    // Path costs run from centroid to centroid; each step's length is measured once here.
    myNeighbourDistances.assign(myTriangles.size(), {0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < myTriangles.size(); ++i)
    {
        for (int slot = 0; slot < 3; ++slot)
        {
            const std::uint32_t neighbour = myTriangles[i].Neighbours[slot];
            if (neighbour < myTriangles.size())
                myNeighbourDistances[i][slot] = (myTriangles[neighbour].Centroid - myTriangles[i].Centroid).Length();
        }
    }
}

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
    return FindClosest(myTriangleGrid, myTriangles.size(), aPoint.x, aPoint.z, NoLimit, Everyone,
                       [&](std::uint32_t anIndex) {
                           return CommonUtilities::DistanceSqr(
                               aPoint, ClosestPointOnTriangle(aPoint, GetTriangleCorners(myTriangles[anIndex])));
                       });
}

std::uint32_t NavMesh::FindClosestTriangleIndexXZ(const Vector2f& aXZ) const
{
    return FindClosest(myTriangleGrid, myTriangles.size(), aXZ.x, aXZ.y, NoLimit, Everyone, [&](std::uint32_t anIndex) {
        return CommonUtilities::DistanceSqr(aXZ,
                                            ClosestPointOnTriangle2D(aXZ, GetTriangleCornersXZ(myTriangles[anIndex])));
    });
}

const NavMeshTriangle* NavMesh::FindClosestTriangleXZ(const Vector2f& aXZ) const
{
    const std::uint32_t index = FindClosestTriangleIndexXZ(aXZ);
    return index == InvalidIndex ? nullptr : &myTriangles[index];
}

const NavMeshTriangle* NavMesh::FindNearestTriangle(const Vector3f& aPoint, std::optional<int> anIsland,
                                                    bool aWithinReach) const
{
    const std::uint32_t index = FindClosest(
        myTriangleGrid, myTriangles.size(), aPoint.x, aPoint.z, aWithinReach ? myReachLimit : NoLimit,
        [&](std::uint32_t anIndex) {
            const NavMeshTriangle& triangle = myTriangles[anIndex];
            if (anIsland && triangle.Island != *anIsland)
                return false;
            // Reach: the triangle's bounding sphere grown by 10 cm.
            return !aWithinReach || !(CommonUtilities::DistanceSqr(aPoint, triangle.Centroid) >
                                      triangle.Radius * triangle.Radius + 100.0f);
        },
        [&](std::uint32_t anIndex) {
            return CommonUtilities::DistanceSqr(
                aPoint, ClosestPointOnTriangle(aPoint, GetTriangleCorners(myTriangles[anIndex])));
        });
    return index == InvalidIndex ? nullptr : &myTriangles[index];
}

const NavMeshTriangle* NavMesh::FindTriangleAt(const Vector3f& aPoint) const
{
    return FindNearestTriangle(aPoint, std::nullopt, true);
}

const NavMeshTriangle* NavMesh::FindTriangleAtInIsland(const Vector3f& aPoint, int aIsland) const
{
    return FindNearestTriangle(aPoint, aIsland, true);
}

const NavMeshTriangle* NavMesh::FindClosestTriangleInIsland(const Vector3f& aPoint, int aIsland) const
{
    return FindNearestTriangle(aPoint, aIsland, false);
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

    // Scratch nodes are kept per thread between searches; a node belongs to this search only when
    // it carries this search's stamp, so nothing has to be cleared.
    struct Node
    {
        std::uint32_t myParent;
        float myCost;
        float myTotal;
        std::uint32_t myStamp;
    };
    thread_local std::vector<Node> nodes;
    thread_local std::uint32_t stamp = 0;
    if (nodes.size() < myTriangles.size())
        nodes.resize(myTriangles.size(), Node{InvalidIndex, 0.0f, 0.0f, 0});
    if (++stamp == 0)
    {
        for (Node& node : nodes)
            node.myStamp = 0;
        stamp = 1;
    }

    const Vector3f& goalCentroid = myTriangles[goal].Centroid;
    Node& startNode = nodes[start];
    startNode = {InvalidIndex, 0.0f, (myTriangles[start].Centroid - goalCentroid).Length(), stamp};

    // The cheapest node is expanded next and, among equal totals, the one discovered last. Nodes
    // are never reopened, so a heap ordered by (total, discovery order) expands exactly what a
    // list kept sorted by total would, without shifting the list on every insertion. Totals are
    // sums of lengths, never negative, so their bit patterns order like their values.
    struct OpenEntry
    {
        std::uint64_t myKey; // the total above, the discovery count inverted below
        std::uint32_t myIndex;
    };
    const auto expandsLater = [](const OpenEntry& a, const OpenEntry& b) { return a.myKey > b.myKey; };
    std::uint32_t discoveries = 0;
    const auto keyOf = [&](float aTotal) {
        return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(aTotal)) << 32) | (0xFFFFFFFFu - discoveries++);
    };
    std::vector<OpenEntry> open;
    open.push_back({keyOf(startNode.myTotal), start});

    while (!open.empty())
    {
        std::pop_heap(open.begin(), open.end(), expandsLater);
        const std::uint32_t current = open.back().myIndex;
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
        for (int slot = 0; slot < 3; ++slot)
        {
            const std::uint32_t neighbour = triangle.Neighbours[slot];
            // Past the used entries; an index outside the mesh counts as the end as well.
            if (neighbour >= myTriangles.size())
                break;
            Node& node = nodes[neighbour];
            if (node.myStamp == stamp)
                continue;
            const float cost = currentNode.myCost + myNeighbourDistances[current][slot];
            node = {current, cost, cost + (myTriangles[neighbour].Centroid - goalCentroid).Length(), stamp};
            open.push_back({keyOf(node.myTotal), neighbour});
            std::push_heap(open.begin(), open.end(), expandsLater);
        }
    }
    return false;
}

bool NavMesh::StringPullPath(const std::uint32_t* aTriangles, std::size_t aCount, const Vector3f& aStart,
                             const Vector3f& aGoal, std::vector<Vector3f>& aOutPoints) const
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
