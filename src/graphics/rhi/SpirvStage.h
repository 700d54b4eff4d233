#pragma once
// The engine's shader stage of a SPIR-V execution model: the one mapping the validator, the GLSL
// translator and the reflector share.

#include "graphics/rhi/ShaderType.h"

#include <spirv_cross/spirv.h>

#include <cstdint>

// Unknown for a model the engine has no stage for (kernels, ray tracing, mesh shading).
constexpr ShaderType StageOfExecutionModel(std::uint32_t aModel)
{
    switch (aModel)
    {
    case SpvExecutionModelFragment:
        return ShaderType::Pixel;
    case SpvExecutionModelVertex:
        return ShaderType::Vertex;
    case SpvExecutionModelGeometry:
        return ShaderType::Geometry;
    case SpvExecutionModelTessellationControl:
        return ShaderType::Hull;
    case SpvExecutionModelTessellationEvaluation:
        return ShaderType::Domain;
    case SpvExecutionModelGLCompute:
        return ShaderType::Compute;
    default:
        return ShaderType::Unknown;
    }
}
