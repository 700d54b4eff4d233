#pragma once
// What reflection learns of a compiled shader: its stage, its constant buffers with every
// variable, and the registers of its textures and samplers.

#include "foundation/StringHash.h"
#include "graphics/rhi/ShaderType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ShaderVariableInfo
{
    // A structure member is named by its path: "Light.Color".
    std::string myName;
    // The HLSL type as written ("float4", "float4x4"); a cbuffer bool reads "uint".
    std::string myTypeName;
    // Bytes of one element (an array's count is not included).
    std::uint64_t mySize = 0;
    // Bytes from the buffer's start by the engine's packing rule: the running sum of the sizes
    // before it, with no 16-byte register alignment. Buffers that feed materials are written
    // gap-free so that this equals the GPU's layout.
    std::uint64_t myOffset = 0;
    // HLSL initialisers do not survive compilation to SPIR-V, so this is always zero.
    std::array<std::uint8_t, 64> myDefaultValue{};
};

struct ShaderConstantBufferInfo
{
    std::string myName;
    // Bytes, rounded up to whole 16-byte registers as Direct3D reports it.
    std::uint64_t mySize = 0;
    // The b register.
    std::uint32_t myRegister = 0;
    std::vector<ShaderVariableInfo> myVariables;
    // Name → position in myVariables; the first variable of a name wins.
    std::unordered_map<std::string, std::size_t, CommonUtilities::Fnv1aHash, std::equal_to<>> myVariableIndex;
};

enum class TextureDimension : std::uint32_t
{
    // Cube maps, arrays, multisampled and buffer views.
    Other = 0,
    Texture1D = 1,
    Texture2D = 2,
    Texture3D = 3,
};

struct ShaderTextureBinding
{
    std::string myName;
    // The t register.
    std::uint32_t myRegister = 0;
    TextureDimension myDimension = TextureDimension::Other;
};

struct ShaderSamplerBinding
{
    std::string myName;
    // The s register.
    std::uint32_t myRegister = 0;
};

struct ShaderInfo
{
    bool HasConstantBuffer(const std::string& aName) const;
    // Throws std::invalid_argument for a name the shader lacks; ask HasConstantBuffer first.
    ShaderConstantBufferInfo& GetConstantBuffer(const std::string& aName);
    const ShaderConstantBufferInfo& GetConstantBuffer(const std::string& aName) const;

    ShaderType myType = ShaderType::Unknown;
    std::uint32_t myInstructionCount = 0;
    std::vector<ShaderConstantBufferInfo> myConstantBuffers;
    // Name → position in myConstantBuffers; the first buffer of a name wins.
    std::unordered_map<std::string, std::size_t, CommonUtilities::Fnv1aHash, std::equal_to<>> myConstantBufferIndex;
    // Both sorted by register, ascending.
    std::vector<ShaderTextureBinding> myTextures;
    std::vector<ShaderSamplerBinding> mySamplers;
};
