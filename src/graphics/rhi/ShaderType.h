#pragma once
// A shader's stage, numbered as the engine's records and files store it.

#include <cstdint>

enum class ShaderType : std::uint8_t
{
    Pixel = 0,
    Vertex = 1,
    Geometry = 2,
    Hull = 3,
    Domain = 4,
    Compute = 5,
    // No valid shader: a fresh record, or bytes that reflection refused.
    Unknown = 6,
};

// "pixel", "vertex", "geometry", ...: the stage as a message names it.
constexpr const char* StageName(ShaderType aStage)
{
    switch (aStage)
    {
    case ShaderType::Pixel:
        return "pixel";
    case ShaderType::Vertex:
        return "vertex";
    case ShaderType::Geometry:
        return "geometry";
    case ShaderType::Hull:
        return "hull";
    case ShaderType::Domain:
        return "domain";
    case ShaderType::Compute:
        return "compute";
    default:
        return "unknown";
    }
}
