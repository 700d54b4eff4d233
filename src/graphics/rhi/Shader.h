#pragma once
// One shader stage as compiled bytecode (SPIR-V) with its name and stage. The GL objects are made
// only when a pipeline state is created from the bytecode.

#include "graphics/rhi/ShaderType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Shader
{
public:
    bool HasBytecode() const { return !myBytecode.empty(); }
    // The record must hold bytecode.
    const std::uint8_t* GetBytecode() const;
    std::size_t GetBytecodeSize() const;

    std::string myName;
    ShaderType myType = ShaderType::Unknown;
    // The whole SPIR-V module, exactly as the compiled-shader cache stores it.
    std::vector<std::uint8_t> myBytecode;
};
