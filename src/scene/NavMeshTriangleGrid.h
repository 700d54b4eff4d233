#pragma once
// Buckets of nav-mesh triangles over the ground plane, so that nearest-triangle searches measure
// only the triangles near the query point.

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct NavMeshTriangle;

class NavMeshTriangleGrid
{
public:
    // Cells are square on the ground plane; each triangle is listed in every cell its ground
    // bounding box touches.
    void Build(const std::vector<NavMeshTriangle>& someTriangles,
               const std::vector<CommonUtilities::Vector3<float>>& someVertices);

    // Without cells every search measures every triangle.
    bool IsEmpty() const { return myColumns == 0; }
    int GetColumns() const { return myColumns; }
    int GetRows() const { return myRows; }

    // The cell holding a ground coordinate, clamped into the grid (a NaN coordinate gives 0).
    int ColumnOf(float aX) const { return ClampCell((aX - myMinX) / myCellSize, myColumns); }
    int RowOf(float aZ) const { return ClampCell((aZ - myMinZ) / myCellSize, myRows); }

    // The triangles listed in one cell.
    std::pair<const std::uint32_t*, const std::uint32_t*> GetCell(int aColumn, int aRow) const
    {
        const std::size_t cell = static_cast<std::size_t>(aRow) * myColumns + aColumn;
        return {myCellTriangles.data() + myCellStarts[cell], myCellTriangles.data() + myCellStarts[cell + 1]};
    }

    // Ground distance from a point to the nearest edge of a cell, 0 inside it.
    float DistanceToCell(float aX, float aZ, int aColumn, int aRow) const;

    float GetCellSize() const { return myCellSize; }
    // Triangles whose corners are not all usable positions; always measured.
    const std::vector<std::uint32_t>& GetUnbounded() const { return myUnbounded; }

private:
    static int ClampCell(float aCell, int aCount)
    {
        if (!(aCell > 0.0f))
            return 0;
        if (aCell >= static_cast<float>(aCount - 1))
            return aCount - 1;
        return static_cast<int>(aCell);
    }

    float myMinX = 0.0f;
    float myMinZ = 0.0f;
    float myCellSize = 1.0f; // centimetres
    int myColumns = 0;
    int myRows = 0;
    std::vector<std::uint32_t> myCellStarts;
    std::vector<std::uint32_t> myCellTriangles;
    std::vector<std::uint32_t> myUnbounded;
};
