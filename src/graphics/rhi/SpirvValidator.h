#pragma once
// The gate in front of SPIRV-Cross: it trusts the modules it parses and reads out of bounds on
// malformed ones, so bytes from outside (the shader cache) pass the SPIR-V validator first.

#include <cstddef>
#include <string>

namespace SpirvValidator
{
// True when the bytes are whole 32-bit words forming a module the SPIR-V validator accepts for
// the target the compiler writes (Vulkan 1.0). Otherwise false, and aOutProblem says why.
// Runs on any thread.
bool Validate(const void* aBytes, std::size_t aByteCount, std::string& aOutProblem);
} // namespace SpirvValidator
