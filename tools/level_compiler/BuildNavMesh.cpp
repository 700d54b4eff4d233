// Building the nav mesh from the blocks' walkable tops.

#include "Compiler.h"

namespace LevelCompiler
{
std::int64_t Compiler::HeightKey(float aHeight)
{
    return static_cast<std::int64_t>(std::llround(aHeight * 100.0f));
}

// The cells wholly on the block's walkable top: a level top, or the face of a turned block that
// looks most upward when it is no steeper than the player may walk (45 degrees).
void Compiler::AddTopCells(std::size_t aBlock, std::vector<NavCellTop>& someCells) const
{
    const Block& block = myBlocks[aBlock];
    if (!block.IsRotated())
    {
        const int firstColumn = static_cast<int>(std::ceil(block.myMin.x / NavCell - 1e-3f));
        const int lastColumn = static_cast<int>(std::floor(block.myMax.x / NavCell + 1e-3f));
        const int firstRow = static_cast<int>(std::ceil(block.myMin.z / NavCell - 1e-3f));
        const int lastRow = static_cast<int>(std::floor(block.myMax.z / NavCell + 1e-3f));
        const std::int64_t height = HeightKey(block.myMax.y);
        for (int column = firstColumn; column < lastColumn; ++column)
        {
            for (int row = firstRow; row < lastRow; ++row)
                someCells.push_back({column, row, {height, height, height, height}, height, aBlock});
        }
        return;
    }
    const Matrix matrix = BlockMatrix(block);
    const Vector3f half = (block.myMax - block.myMin) * 0.5f;
    const Vector3f axes[3] = {matrix.GetRight(), matrix.GetUp(), matrix.GetForward()};
    const float halves[3] = {half.x, half.y, half.z};
    int topAxis = 0;
    float sign = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::abs(axes[axis].y) > std::abs(axes[topAxis].y))
            topAxis = axis;
    }
    sign = axes[topAxis].y < 0.0f ? -1.0f : 1.0f;
    const Vector3f normal = axes[topAxis] * sign;
    constexpr float MaxWalkableSlopeCosine = 0.70710678f; // 45 degrees
    if (normal.y < MaxWalkableSlopeCosine)
        return;
    const Vector3f centre = matrix.GetTranslation() + normal * halves[topAxis];
    const int first = (topAxis + 1) % 3, second = (topAxis + 2) % 3;
    const Vector3f u = axes[first] * halves[first], v = axes[second] * halves[second];
    const Vector3f corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
    float lowX = corners[0].x, highX = lowX, lowZ = corners[0].z, highZ = lowZ;
    for (const Vector3f& corner : corners)
    {
        lowX = std::min(lowX, corner.x);
        highX = std::max(highX, corner.x);
        lowZ = std::min(lowZ, corner.z);
        highZ = std::max(highZ, corner.z);
    }
    // Seen from above the face is a parallelogram; a point is on it when it lies on one side of
    // all four edges.
    const auto inside = [&corners](float anX, float aZ) {
        int positive = 0, negative = 0;
        for (int edge = 0; edge < 4; ++edge)
        {
            const Vector3f& a = corners[edge];
            const Vector3f& b = corners[(edge + 1) % 4];
            const float length = std::hypot(b.x - a.x, b.z - a.z);
            const float side = ((b.x - a.x) * (aZ - a.z) - (b.z - a.z) * (anX - a.x)) / std::max(length, 1e-3f);
            positive += side > 1e-2f ? 1 : 0;
            negative += side < -1e-2f ? 1 : 0;
        }
        return positive == 0 || negative == 0;
    };
    const auto height = [&](float anX, float aZ) {
        return centre.y - (normal.x * (anX - centre.x) + normal.z * (aZ - centre.z)) / normal.y;
    };
    for (int column = static_cast<int>(std::floor(lowX / NavCell));
         column < static_cast<int>(std::ceil(highX / NavCell)); ++column)
    {
        for (int row = static_cast<int>(std::floor(lowZ / NavCell)); row < static_cast<int>(std::ceil(highZ / NavCell));
             ++row)
        {
            const float x0 = column * NavCell, x1 = x0 + NavCell, z0 = row * NavCell, z1 = z0 + NavCell;
            if (!inside(x0, z0) || !inside(x1, z0) || !inside(x1, z1) || !inside(x0, z1))
                continue;
            someCells.push_back({column,
                                 row,
                                 {HeightKey(height(x0, z0)), HeightKey(height(x1, z0)), HeightKey(height(x1, z1)),
                                  HeightKey(height(x0, z1))},
                                 HeightKey(height(x0 + NavCell * 0.5f, z0 + NavCell * 0.5f)),
                                 aBlock});
        }
    }
}

void Compiler::BuildNavMesh()
{
    // Candidate cells: 50 cm squares wholly on a nav block's walkable top.
    std::vector<NavCellTop> candidates;
    // Counted from the tops' extents first, so that a block kilometres wide fails here and not by
    // the memory its cells would take.
    std::int64_t cells = 0;
    for (const Block& block : myBlocks)
    {
        if (!block.myNav)
            continue;
        Vector3f low = block.myMin, high = block.myMax;
        if (block.IsRotated())
            WorldBox(block, low, high);
        const auto span = [](float aLow, float aHigh) {
            return std::max<std::int64_t>(
                0, static_cast<std::int64_t>(std::ceil(static_cast<double>(aHigh) / NavCell)) -
                       static_cast<std::int64_t>(std::floor(static_cast<double>(aLow) / NavCell)));
        };
        cells += span(low.x, high.x) * span(low.z, high.z);
    }
    if (cells > MaxNavCells)
    {
        Fail("", "the nav blocks' tops hold " + std::to_string(cells) + " cells of 50 cm, more than " +
                     std::to_string(MaxNavCells) + " (a nav mesh has at most " + std::to_string(MaxNavTriangles) +
                     " triangles)");
        return;
    }
    for (std::size_t index = 0; index < myBlocks.size(); ++index)
    {
        if (myBlocks[index].myNav)
            AddTopCells(index, candidates);
    }
    // Drop cells with anything less than a watcher's height above them.
    const auto blocked = [&](const NavCellTop& aCell) {
        const float x0 = aCell.myColumn * NavCell, x1 = x0 + NavCell, z0 = aCell.myRow * NavCell, z1 = z0 + NavCell;
        const float highest =
            static_cast<float>(*std::max_element(aCell.myCorners.begin(), aCell.myCorners.end())) / 100.0f;
        const float lowest =
            static_cast<float>(*std::min_element(aCell.myCorners.begin(), aCell.myCorners.end())) / 100.0f;
        for (std::size_t index = 0; index < myBlocks.size(); ++index)
        {
            const Block& block = myBlocks[index];
            // A turned block's own body lies under its top.
            if (index == aCell.myBlock && block.IsRotated())
                continue;
            Vector3f low = block.myMin, high = block.myMax;
            if (block.IsRotated())
                WorldBox(block, low, high);
            if (high.x <= x0 + 1e-3f || low.x >= x1 - 1e-3f || high.z <= z0 + 1e-3f || low.z >= z1 - 1e-3f)
                continue;
            if (high.y > highest + 1e-2f && low.y < lowest + NavClearance)
                return true;
        }
        return false;
    };
    // Open cells by column, row and centre height; one top per key.
    std::map<std::tuple<int, int, std::int64_t>, NavCellTop> open;
    for (const NavCellTop& cell : candidates)
    {
        if (!blocked(cell))
            open.insert({{cell.myColumn, cell.myRow, cell.myCentre}, cell});
    }
    std::map<std::pair<int, int>, std::vector<const NavCellTop*>> byCell;
    for (const auto& [key, cell] : open)
        byCell[{cell.myColumn, cell.myRow}].push_back(&cell);
    // The neighbour one cell along x (aStep ±1, aAlongX) or z that shares the edge between them:
    // the same two corner heights.
    const auto neighbour = [&byCell](const NavCellTop& aCell, int aStep, bool aAlongX) -> const NavCellTop* {
        const std::pair<int, int> at =
            aAlongX ? std::pair{aCell.myColumn + aStep, aCell.myRow} : std::pair{aCell.myColumn, aCell.myRow + aStep};
        const auto found = byCell.find(at);
        if (found == byCell.end())
            return nullptr;
        // Corners: 0 (x0, z0), 1 (x1, z0), 2 (x1, z1), 3 (x0, z1).
        const auto& c = aCell.myCorners;
        for (const NavCellTop* other : found->second)
        {
            const auto& o = other->myCorners;
            const bool shares = aAlongX ? (aStep > 0 ? c[1] == o[0] && c[2] == o[3] : c[0] == o[1] && c[3] == o[2])
                                        : (aStep > 0 ? c[3] == o[0] && c[2] == o[1] : c[0] == o[3] && c[1] == o[2]);
            if (shares)
                return other;
        }
        return nullptr;
    };
    // The cell reached by walking across shared edges along x then z, or z then x.
    const auto reach = [&neighbour](const NavCellTop& aCell, int aColumns, int aRows) {
        const auto walk = [&](bool anXFirst) {
            const NavCellTop* at = &aCell;
            for (int leg = 0; leg < 2 && at; ++leg)
            {
                const bool alongX = (leg == 0) == anXFirst;
                const int count = alongX ? aColumns : aRows;
                for (int i = 0; i < std::abs(count) && at; ++i)
                    at = neighbour(*at, count > 0 ? 1 : -1, alongX);
            }
            return at != nullptr;
        };
        return walk(true) || walk(false);
    };
    // Erode by a watcher's radius: every cell centre within it must be reachable on the same top.
    std::vector<const NavCellTop*> kept;
    for (const auto& [key, cell] : open)
    {
        bool clear = true;
        for (int dc = -NavErosionCells; dc <= NavErosionCells && clear; ++dc)
        {
            for (int dr = -NavErosionCells; dr <= NavErosionCells && clear; ++dr)
            {
                if (dc * dc + dr * dr <= NavErosionCells * NavErosionCells && (dc != 0 || dr != 0))
                    clear = reach(cell, dc, dr);
            }
        }
        if (clear)
            kept.push_back(&cell);
    }
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::map<std::tuple<int, int, std::int64_t>, std::uint32_t> vertexIndex;
    const auto vertex = [&](int aColumn, int aRow, std::int64_t aHeight) {
        const auto [found, inserted] =
            vertexIndex.insert({{aColumn, aRow, aHeight}, static_cast<std::uint32_t>(vertices.size())});
        if (inserted)
            vertices.push_back({aColumn * NavCell, static_cast<float>(aHeight) / 100.0f, aRow * NavCell});
        return found->second;
    };
    for (const NavCellTop* cell : kept)
    {
        const int column = cell->myColumn, row = cell->myRow;
        const std::uint32_t a = vertex(column, row, cell->myCorners[0]),
                            b = vertex(column + 1, row, cell->myCorners[1]),
                            c = vertex(column + 1, row + 1, cell->myCorners[2]),
                            d = vertex(column, row + 1, cell->myCorners[3]);
        triangles.push_back({a, b, c});
        triangles.push_back({a, c, d});
    }
    if (triangles.size() > MaxNavTriangles)
        Fail("", "the nav mesh has " + std::to_string(triangles.size()) + " triangles, more than " +
                     std::to_string(MaxNavTriangles));
    myResult.myNavMesh = BuildNavMeshFileContents(vertices, triangles);
    myResult.myNavMesh.Log = {{1, "Nav mesh written by the level compiler"}};
    myResult.myNavMesh.Label = myResult.myShortName;
}

// The nav triangle whose inside (not an edge) holds aPoint seen from above, within a step of
// its height; -1 when none does.
int Compiler::NavIslandAt(const Vector3f& aPoint) const
{
    const BinaryNavMeshFileContents& nav = myResult.myNavMesh;
    for (const BinaryNavMeshTriangle& triangle : nav.Triangles)
    {
        const auto& a = nav.Vertices[triangle.VertexIndices[0]];
        const auto& b = nav.Vertices[triangle.VertexIndices[1]];
        const auto& c = nav.Vertices[triangle.VertexIndices[2]];
        if (std::abs(a[1] - aPoint.y) > 50.0f)
            continue;
        const auto side = [&](const std::array<float, 3>& aFrom, const std::array<float, 3>& aTo) {
            return (aTo[0] - aFrom[0]) * (aPoint.z - aFrom[2]) - (aTo[2] - aFrom[2]) * (aPoint.x - aFrom[0]);
        };
        const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
        constexpr float edge = 1.0f; // cm^2 of doubled area: on an edge
        if ((ab > edge && bc > edge && ca > edge) || (ab < -edge && bc < -edge && ca < -edge))
            return static_cast<int>(triangle.Island);
    }
    return -1;
}
} // namespace LevelCompiler
