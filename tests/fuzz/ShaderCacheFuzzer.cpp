// libFuzzer target: any bytes read back from the shader cache end in a shader that reflection and
// the GLSL translation take, or in a refusal; never a crash, an out-of-bounds read or an escaping
// exception. The bytes go the cache's way: RHI::CreateShader, then reflection and translation of
// what it accepted, as a pipeline state makes them.
// Seeds: game shaders of each stage compiled by the engine's compiler (what the game caches),
// written into each corpus folder named on the command line at start-up.

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
void WriteSeeds(int aCount, char** someArguments)
{
    const std::filesystem::path sources = std::filesystem::path(VIMO_ASSETS_DIR) / "Shaders" / "Shaders";
    const struct
    {
        const char* myName;
        ShaderType myType;
    } shaders[] = {{"Bloom_PS", ShaderType::Pixel},           {"Deferred_Default_PS", ShaderType::Pixel},
                   {"Default_VS", ShaderType::Vertex},        {"Sprite_VS", ShaderType::Vertex},
                   {"Sprite_GS", ShaderType::Geometry},       {"Deferred_PointLight_PS", ShaderType::Pixel}};
    for (int i = 1; i < aCount; ++i)
    {
        const std::filesystem::path folder = someArguments[i];
        std::error_code error;
        if (someArguments[i][0] == '-' || !std::filesystem::is_directory(folder, error))
            continue;
        for (const auto& shader : shaders)
        {
            const std::filesystem::path seed = folder / (std::string(shader.myName) + ".cso");
            if (std::filesystem::exists(seed, error))
                continue;
            const std::filesystem::path source = sources / (std::string(shader.myName) + ".hlsl");
            std::ifstream in(source, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Shader compiled;
            if (RHI::CompileShader(shader.myName, shader.myType, text, source.string(), compiled))
                std::ofstream(seed, std::ios::binary)
                    .write(reinterpret_cast<const char*>(compiled.GetBytecode()),
                           static_cast<std::streamsize>(compiled.GetBytecodeSize()));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* aCount, char*** someArguments)
{
    WriteSeeds(*aCount, *someArguments);
    // Refusals are the normal outcome of fuzzed input.
    LogRhi.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    Shader shader;
    std::string refusal;
    if (!RHI::CreateShader("Fuzz_PS", aData, aSize, shader, refusal))
    {
        if (refusal.empty() || shader.HasBytecode())
            __builtin_trap(); // a refusal says why and leaves the shader as it was
        return 0;
    }
    const ShaderInfo info = RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
    if (info.myType != shader.myType)
        __builtin_trap(); // the stage that made the shader is the stage reflection sees
    GlslStage stage;
    std::string error;
    GlslTranslator::Translate(shader.GetBytecode(), shader.GetBytecodeSize(), stage, error);
    return 0;
}
