#pragma once
// Makes a PipelineStateObject from its description through the RHI's creators: each stage's
// SPIR-V becomes a separable GL program (translated on the calling thread, cached by bytecode),
// the input layout is checked against the vertex shader's inputs as Direct3D does, and the named
// states become the Direct3D state descriptions the command-list replay applies.

#include <cstddef>
#include <string>
#include <string_view>

class RHI;
class PipelineStateObject;
struct PipelineStateObjectDesc;

namespace PipelineStateObjectFactory
{
// Whether aBytes make the GL program of their stage that Create would make: translated and, on the
// GL thread, compiled and linked there and then (elsewhere only translated). Logs nothing; aOutWhy
// says what failed. For a module from outside (the shader cache) before it is taken.
bool MakesProgram(RHI& anRHI, std::string_view aName, const void* aBytes, std::size_t aSize, std::string& aOutWhy);

// True only when every requested part was made. On failure the record keeps what was made before
// the failure; nothing throws.
bool Create(RHI& anRHI, const PipelineStateObjectDesc& aDesc, PipelineStateObject* aOutPSO);
} // namespace PipelineStateObjectFactory
