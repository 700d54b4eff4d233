#pragma once
// Turns SPIR-V bytecode into a ShaderInfo through the SPIRV-Cross C API. Each call makes its own
// context, so reflection runs on any thread at once and shares nothing.

#include "graphics/rhi/ShaderInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ShaderReflector
{
// Bytes that are no SPIR-V module SPIRV-Cross accepts give a default info (type Unknown);
// nothing is logged.
ShaderInfo Reflect(const void* aBytes, std::size_t aByteCount);

// The stage alone: the module is parsed whole but its resources are not walked.
ShaderType ReflectType(const void* aBytes, std::size_t aByteCount);

// The module as 32-bit words when the bytes are whole words starting with SPIR-V's magic number;
// empty otherwise.
std::vector<std::uint32_t> ToWords(const void* aBytes, std::size_t aByteCount);
} // namespace ShaderReflector
