#pragma once
// How a vertex element of a DXGI format is read by GL. GL enums are plain numbers here.

#include <cstdint>

struct RhiVertexFormat
{
    std::uint32_t myComponents = 0; // 1-4, or GL_BGRA for B8G8R8A8
    std::uint32_t myType = 0;
    std::uint32_t myBytes = 0;
    bool myIsNormalized = false;
    bool myIsInteger = false; // read as int/uint, not converted to float
};

// Null for a format that no vertex input can read.
const RhiVertexFormat* FindVertexFormat(std::uint32_t aDxgiFormat);
