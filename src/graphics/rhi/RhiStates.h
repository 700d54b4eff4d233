#pragma once
// The fixed-function states a pipeline state binds, in D3D11 terms (the numbers engine
// descriptions use); the command-list replay turns them into GL state. An empty state reference
// stands for the D3D11 default of that state.

#include "graphics/rhi/InputElementDesc.h"
#include "graphics/rhi/RhiObject.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

struct RasterizerStateDesc
{
    std::uint8_t myFillMode = 3; // 2 wireframe, 3 solid
    std::uint8_t myCullMode = 3; // 1 none, 2 front, 3 back
    bool myFrontCounterClockwise = false;
    std::int32_t myDepthBias = 0; // in units of the depth format's smallest step
    float myDepthBiasClamp = 0.0f;
    float mySlopeScaledDepthBias = 0.0f;
    bool myDepthClipEnable = true;
    bool myScissorEnable = false;
};

struct StencilOpDesc
{
    std::uint8_t myFailOp = 1; // D3D11_STENCIL_OP: 1 keep … 8 decrement
    std::uint8_t myDepthFailOp = 1;
    std::uint8_t myPassOp = 1;
    std::uint8_t myFunc = 8; // D3D11_COMPARISON_FUNC: 1 never … 8 always
};

struct DepthStencilStateDesc
{
    bool myDepthEnable = true;
    bool myDepthWrite = true;
    std::uint8_t myDepthFunc = 2; // less
    bool myStencilEnable = false;
    std::uint8_t myStencilReadMask = 0xff;
    std::uint8_t myStencilWriteMask = 0xff;
    StencilOpDesc myFrontFace;
    StencilOpDesc myBackFace;
};

struct RenderTargetBlendDesc
{
    bool myBlendEnable = false;
    std::uint8_t mySrcBlend = 2; // D3D11_BLEND: 1 zero, 2 one, 5 source alpha, 6 inverse source alpha …
    std::uint8_t myDestBlend = 1;
    std::uint8_t myBlendOp = 1; // D3D11_BLEND_OP: 1 add … 5 max
    std::uint8_t mySrcBlendAlpha = 2;
    std::uint8_t myDestBlendAlpha = 1;
    std::uint8_t myBlendOpAlpha = 1;
    std::uint8_t myWriteMask = 0xf; // bit 0 red … bit 3 alpha
};

struct BlendStateDesc
{
    bool myAlphaToCoverage = false;
    bool myIndependentBlend = false;
    std::array<RenderTargetBlendDesc, 8> myRenderTargets;
};

class RhiRasterizerState final : public RhiObject
{
public:
    RhiRasterizerState(std::string_view aName, const RasterizerStateDesc& aDesc) : myDesc(aDesc)
    {
        myDebugName.assign(aName);
    }
    const RasterizerStateDesc& GetDesc() const { return myDesc; }

private:
    RasterizerStateDesc myDesc;
};

class RhiDepthStencilState final : public RhiObject
{
public:
    RhiDepthStencilState(std::string_view aName, const DepthStencilStateDesc& aDesc) : myDesc(aDesc)
    {
        myDebugName.assign(aName);
    }
    const DepthStencilStateDesc& GetDesc() const { return myDesc; }

private:
    DepthStencilStateDesc myDesc;
};

class RhiBlendState final : public RhiObject
{
public:
    RhiBlendState(std::string_view aName, const BlendStateDesc& aDesc) : myDesc(aDesc) { myDebugName.assign(aName); }
    const BlendStateDesc& GetDesc() const { return myDesc; }

private:
    BlendStateDesc myDesc;
};

// A vertex input layout with every element's byte offset in its slot worked out.
class RhiInputLayout final : public RhiObject
{
public:
    struct Element
    {
        InputElementDesc myDesc;
        std::uint32_t myOffset = 0; // bytes from the start of the vertex in its slot
    };

    RhiInputLayout(std::string_view aName, std::vector<Element> someElements) : myElements(std::move(someElements))
    {
        myDebugName.assign(aName);
    }
    const std::vector<Element>& GetElements() const { return myElements; }

private:
    std::vector<Element> myElements;
};
