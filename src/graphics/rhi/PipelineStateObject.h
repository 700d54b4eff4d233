#pragma once
// Everything one kind of draw needs besides its resources. Copies share every object.

#include <cstdint>
#include <memory>
#include <string>

class RhiShader;
class RhiInputLayout;
class RhiRasterizerState;
class RhiBlendState;
class RhiDepthStencilState;

// Bits of a command list's override mask: which parts of a bound pipeline state the override
// replaces. Input layout and topology always come from the bound state.
namespace PSOOverrideFlags
{
inline constexpr std::uint32_t VertexShader = 0x1;
inline constexpr std::uint32_t PixelShader = 0x2;
inline constexpr std::uint32_t GeometryShader = 0x4;
inline constexpr std::uint32_t RasterizerState = 0x8;
inline constexpr std::uint32_t BlendState = 0x10;
inline constexpr std::uint32_t DepthStencilState = 0x80;
} // namespace PSOOverrideFlags

class PipelineStateObject
{
public:
    PipelineStateObject() = default;
    PipelineStateObject(const PipelineStateObject&) = default;
    PipelineStateObject& operator=(const PipelineStateObject&) = default;
    PipelineStateObject(PipelineStateObject&&) = default;
    PipelineStateObject& operator=(PipelineStateObject&&) = default;
    ~PipelineStateObject()
    {
        myDepthStencilState.reset();
        myBlendState.reset();
        myRasterizerState.reset();
        myInputLayout.reset();
        myGeometryShader.reset();
        myPixelShader.reset();
        myVertexShader.reset();
    }

    std::string myName;
    std::shared_ptr<RhiShader> myVertexShader;
    std::shared_ptr<RhiShader> myPixelShader;
    std::shared_ptr<RhiShader> myGeometryShader;
    std::shared_ptr<RhiInputLayout> myInputLayout;
    std::shared_ptr<RhiRasterizerState> myRasterizerState;
    std::shared_ptr<RhiBlendState> myBlendState; // empty: opaque
    std::shared_ptr<RhiDepthStencilState> myDepthStencilState;
    std::uint32_t myStencilRef = 0;
    std::uint8_t myTopology = 0; // D3D11_PRIMITIVE_TOPOLOGY: 1 points, 2 lines, 3 line strip, 4 triangles, 5 strip
};
