#pragma once
// HLSL source to SPIR-V through shaderc, and shader records from compiled bytes. The RHI's shader
// operations hand their work here; nothing in it needs the GL context, so it runs on any thread.

#include "graphics/rhi/ShaderType.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class Shader;

namespace ShaderCompiler
{
// The folders searched for includes after the including file's and the shader's own folder.
// Relative to the working directory, like the game's "../../Assets/Shaders/...".
const std::vector<std::filesystem::path>& GetIncludeFolders();

// Everything besides the sources that decides what Compile makes, as text: the cache's source hash
// starts with it, so a change of options or compiler makes every cached shader stale.
const std::string& GetOptionsText();

// Compiles HLSL (entry "main", warnings as errors) for a pixel, vertex or geometry shader. aPath is
// the source's file name in messages and the base for its includes. On failure aOutShader is left
// as it was and the compiler's text is logged.
bool Compile(std::string_view aName, ShaderType aType, std::string_view aSource, std::string_view aPath,
             Shader& aOutShader);

// Takes SPIR-V bytes that the validator accepts and whose stage reflection recognises; other bytes
// are refused with a log line. Nothing reaches SPIRV-Cross before the validator accepted it.
bool CreateFromBytecode(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader);
// The same without the log line: a refusal says why in aOutRefusal, for callers that report it
// themselves.
bool CreateFromBytecode(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader,
                        std::string& aOutRefusal);
} // namespace ShaderCompiler
