#pragma once
// The GL's limits on what a shader module hands the driver, reported by the RHI once it has a
// context; until then the least a GL 4.5 driver must offer.

#include <cstdint>

struct ShaderLimits
{
    // Locations: the vertex stage's inputs (GL_MAX_VERTEX_ATTRIBS), the pixel stage's outputs
    // (GL_MAX_DRAW_BUFFERS), the others each stage's input or output components over 4.
    std::uint32_t myVertexInputs = 16;
    std::uint32_t myVertexOutputs = 16;
    std::uint32_t myGeometryInputs = 16;
    std::uint32_t myGeometryOutputs = 32;
    std::uint32_t myPixelInputs = 32;
    std::uint32_t myPixelOutputs = 8;
    // Bytes (GL_MAX_UNIFORM_BLOCK_SIZE, GL_MAX_SHADER_STORAGE_BLOCK_SIZE).
    std::uint64_t myUniformBlockSize = 16384;
    std::uint64_t myStorageBlockSize = 16777216;
    // GL_MAX_GEOMETRY_SHADER_INVOCATIONS, GL_MAX_GEOMETRY_OUTPUT_VERTICES and
    // GL_MAX_GEOMETRY_TOTAL_OUTPUT_COMPONENTS.
    std::uint32_t myGeometryInvocations = 32;
    std::uint32_t myGeometryOutputVertices = 256;
    std::uint32_t myGeometryTotalOutputComponents = 1024;

    // The limits of the GL the RHI made its context on; any thread.
    static ShaderLimits Current();
    // The RHI, once its context answered.
    static void SetCurrent(const ShaderLimits& someLimits);
};
