#pragma once
// What a pipeline state is made from: the stages' bytecode, the vertex input layout and the
// fixed-function states by name. The numbers of the first four enumerations are the values that
// material files use.

#include "graphics/rhi/InputElementDesc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class RasterizerState : std::uint8_t
{
    FillSolidCullBack = 0,
    FillSolidCullFront = 1,
    FillSolidCullNone = 2,
    FillWireCullNone = 3,
};

// Direct3D's topology numbers.
enum class PrimitiveTopology : std::uint8_t
{
    Undefined = 0,
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
};

enum class BlendMode : std::uint8_t
{
    Opaque = 0,
    Alpha = 1,
    Additive = 2,
};

enum class DepthStencilState : std::uint8_t
{
    ReadWrite = 0,
    ReadOnly = 1,
    // For the engine's own pipeline states; material files cannot name it.
    ReadOnlyGreater = 2,
    Disabled = 3,
};

enum class StencilState : std::uint8_t
{
    Disabled = 0,
    TestEqual = 1,
    WriteAlways = 2,
};

struct PipelineStateObjectDesc
{
    // Must not be empty.
    std::string myName;
    // Each stage's bytecode (Shader::GetBytecode); a null pointer leaves the stage out. Read only
    // while the pipeline state is created.
    const void* myVertexShader = nullptr;
    std::size_t myVertexShaderSize = 0;
    const void* myPixelShader = nullptr;
    std::size_t myPixelShaderSize = 0;
    const void* myGeometryShader = nullptr;
    std::size_t myGeometryShaderSize = 0;
    // Empty: no input layout.
    std::vector<InputElementDesc> myInputElements;
    RasterizerState myRasterizerState = RasterizerState::FillSolidCullBack;
    PrimitiveTopology myPrimitiveTopology = PrimitiveTopology::Undefined;
    BlendMode myBlendMode = BlendMode::Opaque;
    DepthStencilState myDepthStencilState = DepthStencilState::ReadWrite;
    StencilState myStencilState = StencilState::Disabled;
    // The reference value of the stencil test and of stencil writes.
    std::uint32_t myStencilRef = 0;
};
