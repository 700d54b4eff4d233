#pragma once
// The geometry of a model: draw ranges, vertices and indices, and the two GPU buffers the
// renderer makes from them on first draw.

#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/MeshVertex.h"

#include <cstdint>
#include <utility>
#include <vector>

struct Submesh
{
    // Carried with the mesh from the build step; no drawing code reads it.
    std::uint32_t myFirstValue = 0;
    std::uint32_t myStartIndex = 0;
    // Carried like the first value.
    std::uint32_t myThirdValue = 0;
    std::uint32_t myIndexCount = 0;
    std::uint32_t myMaterialIndex = 0;
};

class MeshData
{
public:
    MeshData() = default;
    MeshData(const MeshData&) = default;
    MeshData& operator=(const MeshData&) = default;
    MeshData(MeshData&&) = default;
    MeshData& operator=(MeshData&&) = default;

    // Members go in reverse order of declaration: buffers first, then indices, vertices and
    // submeshes.
    ~MeshData() = default;

    void SetGeometry(std::vector<Submesh>&& someSubmeshes, std::vector<MeshVertex>&& someVertices,
                     std::vector<std::uint32_t>&& someIndices)
    {
        if (&someSubmeshes != &mySubmeshes)
            mySubmeshes = std::move(someSubmeshes);
        if (&someVertices != &myVertices)
            myVertices = std::move(someVertices);
        if (&someIndices != &myIndices)
            myIndices = std::move(someIndices);
    }

    const std::vector<Submesh>& GetSubmeshes() const { return mySubmeshes; }
    const std::vector<MeshVertex>& GetVertices() const { return myVertices; }
    const std::vector<std::uint32_t>& GetIndices() const { return myIndices; }

    std::vector<Submesh> mySubmeshes;
    std::vector<MeshVertex> myVertices;
    std::vector<std::uint32_t> myIndices;
    GPUBuffer myVertexBuffer;
    GPUBuffer myIndexBuffer;
};
