#pragma once
// The gate in front of SPIRV-Cross: it trusts the modules it parses and reads out of bounds on
// malformed ones, so bytes from outside (the shader cache) pass the SPIR-V validator first.

#include <cstddef>
#include <cstdint>
#include <string>

struct ShaderLimits;

namespace SpirvValidator
{
// True when the bytes are whole 32-bit words forming a module the SPIR-V validator accepts for
// the target the compiler writes (Vulkan 1.0), CheckMembers accepts and CheckLimits accepts
// against ShaderLimits::Current(). Otherwise false, and aOutProblem says why. Runs on any thread.
bool Validate(const void* aBytes, std::size_t aByteCount, std::string& aOutProblem);

// Every member name and member decoration (OpMemberName, OpMemberDecorate, OpMemberDecorateString)
// names a structure type of the module and one of its members, every instruction lies inside the
// module, and no decoration group is used. SPIRV-Cross grows a member table to whatever index it
// reads (an index of 2^24 costs gigabytes, one of 2^32 aborts), the validator of this SPIRV-Tools
// does not bound OpMemberDecorateString's, and every reader copies a group's decorations to each
// of its targets (8,000 on 8,000 targets: gigabytes from 256 KB). One pass over someWords.
bool CheckMembers(const std::uint32_t* someWords, std::size_t aWordCount, std::string& aOutProblem);

// Every value of a validated module that the translation hands the driver is one the GL and the
// renderer can take: Location (with the locations its type takes) and Component against the
// stage's inputs and outputs; Binding against the renderer's registers (b0-b14, t0-t127, s0-s15)
// and DescriptorSet 0; Offset, ArrayStride, MatrixStride and the size of every array and variable
// against the largest uniform or storage block; constant indices against the length of what they
// index; a geometry stage's Invocations, OutputVertices and output components against the
// geometry limits. A driver handed more crashes, stalls or clears gigabytes. Its passes
// (decorations, stage, types, variables, access chains) each do work bounded by the module's
// size; a decoration group, which would be copied to each target, is refused.
bool CheckLimits(const std::uint32_t* someWords, std::size_t aWordCount, const ShaderLimits& someLimits,
                 std::string& aOutProblem);
} // namespace SpirvValidator
