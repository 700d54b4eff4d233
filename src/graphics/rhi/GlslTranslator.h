#pragma once
// SPIR-V from the HLSL compiler to GLSL 450 for a separable GL program of one stage: HLSL's
// separate textures and samplers become one combined sampler per pair the stage uses, each listed
// with its t and s registers, so the RHI can give every pair a texture unit of its own. Runs on
// any thread; makes no GL call.

#include "graphics/rhi/ShaderType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class GlslTextureTarget : std::uint8_t
{
    Texture1D,
    Texture2D,
    Texture3D,
    TextureCube,
    Texture1DArray,
    Texture2DArray,
    TextureCubeArray,
    Texture2DMultisample,
    TextureBuffer,
};

// One combined sampler uniform of the GLSL: the texture of its t register read through the
// sampler of its s register.
struct GlslTexture
{
    std::string myUniformName;
    std::uint32_t myTextureRegister = 0;
    // -1 when the texture is only read without a sampler (Load, operator[]).
    std::int32_t mySamplerRegister = -1;
    GlslTextureTarget myTarget = GlslTextureTarget::Texture2D;
    // Compared against a reference (SampleCmp): it needs a comparison sampler.
    bool myIsShadow = false;
    // An array of textures (HLSL "Texture2D maps[8] : register(t63)") is one uniform array whose
    // element k reads register myTextureRegister + k.
    std::uint32_t myArraySize = 1;
};

// A vertex-stage input: the semantic split into name and index ("TEXCOORD1" → "TEXCOORD", 1).
struct GlslVertexInput
{
    std::uint32_t myLocation = 0;
    std::string mySemanticName;
    std::uint32_t mySemanticIndex = 0;
    // Integer inputs must be fed with integer attribute formats.
    bool myIsInteger = false;
    bool myIsSigned = false;
};

struct GlslStage
{
    ShaderType myStage = ShaderType::Unknown;
    // Uniform blocks keep their b register as binding; textures are combined samplers without a
    // binding, found by name.
    std::string mySource;
    std::vector<GlslTexture> myTextures;
    std::vector<std::uint32_t> myUniformBlockRegisters;
    std::vector<GlslVertexInput> myInputs;
};

// One translation's outcome.
struct GlslTranslation
{
    bool myIsValid = false;
    GlslStage myStage;
    // Why the bytes are no shader, when they are not.
    std::string myError;
    // The bytes' KeyOf, which names the module to others (the shader cache's mends).
    std::uint64_t myKey = 0;
};

namespace GlslTranslator
{
// False with the reason in aOutError for bytes that are no pixel, vertex or geometry SPIR-V.
bool Translate(const void* aBytes, std::size_t aByteCount, GlslStage& aOut, std::string& aOutError);

// A 64-bit name of the bytes: the same bytes always have the same key.
std::uint64_t KeyOf(const void* aBytes, std::size_t aByteCount);

// Translate, made once per bytecode for the process: the same bytes always give the same answer,
// so the cache's check of a module and the pipeline states made from it share one translation.
std::shared_ptr<const GlslTranslation> TranslateOnce(const void* aBytes, std::size_t aByteCount);

// "TEXCOORD1" → ("TEXCOORD", 1); a name without trailing digits has index 0.
void SplitSemantic(std::string_view aSemantic, std::string& aOutName, std::uint32_t& aOutIndex);
} // namespace GlslTranslator
