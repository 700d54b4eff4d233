/*
 * Builds a uniform grid of square cells over the X/Z plane and buckets each triangle's ground
 * bounding box into it. A triangle goes to myUnbounded instead if a corner index is out of range
 * or a corner's x or z is not finite. The cell lists use compact offset form: myCellStarts holds
 * each cell's first slot in myCellTriangles, and the cell ends where the next cell starts. Build
 * fills these in two passes: the first counts the entries per cell and the second places them.
 * DistanceToCell gives the ground gap from a point to a cell's square.
 */
#include "scene/NavMeshTriangleGrid.h"

#include "scene/NavMeshTriangle.h"

#include <algorithm>
#include <cmath>

void NavMeshTriangleGrid::Build(const std::vector<NavMeshTriangle>& someTriangles,
                                const std::vector<CommonUtilities::Vector3<float>>& someVertices)
{
    *this = NavMeshTriangleGrid();
    if (someTriangles.empty())
        return;

    struct Box
    {
        float myMinX, myMinZ, myMaxX, myMaxZ;
    };
    std::vector<Box> boxes(someTriangles.size());
    std::vector<bool> isBounded(someTriangles.size(), false);
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (std::size_t i = 0; i < someTriangles.size(); ++i)
    {
        Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
        bool valid = true;
        for (std::uint32_t corner : someTriangles[i].VertexIndices)
        {
            // The index is checked before the vertex is read. Y is not checked, because the grid
            // only uses ground coordinates.
            if (corner >= someVertices.size() || !std::isfinite(someVertices[corner].x) ||
                !std::isfinite(someVertices[corner].z))
            {
                valid = false;
                break;
            }
            box = {std::min(box.myMinX, someVertices[corner].x), std::min(box.myMinZ, someVertices[corner].z),
                   std::max(box.myMaxX, someVertices[corner].x), std::max(box.myMaxZ, someVertices[corner].z)};
        }
        if (!valid)
        {
            myUnbounded.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        boxes[i] = box;
        isBounded[i] = true;
        minX = std::min(minX, box.myMinX);
        minZ = std::min(minZ, box.myMinZ);
        maxX = std::max(maxX, box.myMaxX);
        maxZ = std::max(maxZ, box.myMaxZ);
    }
    // Nothing bounded, or a mesh too wide for float cell arithmetic (over 10,000 km): no grid,
    // so every triangle is measured.
    constexpr double largestExtent = 1e9; // centimetres
    if (!(minX <= maxX && minZ <= maxZ))
        return;
    // A flat or single-point mesh gets an extent of 1e-3, so later divisions stay finite.
    const double width = std::max(static_cast<double>(maxX) - minX, 1e-3);
    const double depth = std::max(static_cast<double>(maxZ) - minZ, 1e-3);
    if (!(width <= largestExtent && depth <= largestExtent))
        return;

    // About two triangles per cell.
    const double cellCount = std::max(1.0, static_cast<double>(someTriangles.size()) * 0.5);
    // Example: 100 triangles over a 1000 by 400 extent give cellCount 50 and cellSize sqrt(8000),
    // about 89.4. That yields 12 columns and 5 rows, each side capped at 4096.
    const double cellSize = std::max(std::sqrt(width * depth / cellCount), 1e-3);
    myColumns = static_cast<int>(std::min(width / cellSize, 4095.0)) + 1;
    myRows = static_cast<int>(std::min(depth / cellSize, 4095.0)) + 1;
    // The size is recomputed from the final counts, so columns times cell size covers the width.
    // In the example it is max(83.3, 80) × 1.0001, about 83.34. The small margin keeps the maximum
    // coordinate inside the last cell.
    myCellSize = static_cast<float>(std::max(width / myColumns, depth / myRows) * 1.0001);
    myMinX = minX;
    myMinZ = minZ;

    // The extra entry lets cell c span [starts[c], starts[c+1]).
    myCellStarts.assign(static_cast<std::size_t>(myColumns) * myRows + 1, 0);
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<std::uint32_t> fill;
        if (pass == 1)
        {
            // Counts were stored at cell + 1, so after this running sum starts[c] is the first
            // slot of cell c.
            for (std::size_t c = 1; c < myCellStarts.size(); ++c)
                myCellStarts[c] += myCellStarts[c - 1];
            myCellTriangles.resize(myCellStarts.back());
            // Holds the next free slot of each cell while the triangles are placed.
            fill.assign(myCellStarts.begin(), myCellStarts.end() - 1);
        }
        for (std::size_t i = 0; i < someTriangles.size(); ++i)
        {
            if (!isBounded[i])
                continue;
            // Both passes compute the same clamped cells, so the placements exactly match the
            // counts.
            const int column0 = ColumnOf(boxes[i].myMinX), column1 = ColumnOf(boxes[i].myMaxX);
            const int row0 = RowOf(boxes[i].myMinZ), row1 = RowOf(boxes[i].myMaxZ);
            for (int row = row0; row <= row1; ++row)
            {
                for (int column = column0; column <= column1; ++column)
                {
                    const std::size_t cell = static_cast<std::size_t>(row) * myColumns + column;
                    // The first pass counts entries. The second writes triangle indices, and each
                    // cell lists them in increasing order.
                    if (pass == 0)
                        ++myCellStarts[cell + 1];
                    else
                        myCellTriangles[fill[cell]++] = static_cast<std::uint32_t>(i);
                }
            }
        }
    }
}

float NavMeshTriangleGrid::DistanceToCell(float aX, float aZ, int aColumn, int aRow) const
{
    const float x0 = myMinX + static_cast<float>(aColumn) * myCellSize;
    const float z0 = myMinZ + static_cast<float>(aRow) * myCellSize;
    // This is the distance outside the cell's x span, and 0 within it. For a cell spanning x 0 to
    // 10, aX = 13 gives 3.
    const float dx = std::max({x0 - aX, 0.0f, aX - (x0 + myCellSize)});
    const float dz = std::max({z0 - aZ, 0.0f, aZ - (z0 + myCellSize)});
    return std::sqrt(dx * dx + dz * dz);
}
