// libFuzzer target: any bytes read back from the shader cache end in a pipeline state made from the
// shader, or in a refusal; never a crash (in the driver too), an out-of-bounds read, an escaping
// exception, a stall or gigabytes. The bytes go the cache's way: ShaderCacheFile::Read (the header,
// the validator, the limits, the translation), the GL program tried as the engine tries it before
// taking a cached module, then reflection and a pipeline state of that one stage made on the GL of
// a hidden offscreen window, which must succeed for every module that was taken.
//
// The first input byte chooses: bits 0-1 the stage the game expects (0 pixel, 1 vertex, 2 geometry,
// 3 pixel); bit 7 clear, the rest is a whole cache file, header included, so the header is fuzzed;
// bit 7 set, the rest is a module that the target seals behind a header matching the expected
// key, so the module is fuzzed behind a valid header. The expected source hash is a constant.
// Seeds: game shaders of each stage compiled by the engine's compiler, in both forms, written into
// each corpus folder named on the command line at start-up.

#include "engine/VimoWindow.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/ShaderInfo.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr std::uint64_t SourceHash = 0x5EED5EED5EED5EEDull;
constexpr std::uint8_t SealModule = 0x80;

ShaderCacheFile::Key ExpectedKey(std::uint8_t aSelector)
{
    const std::uint8_t stage = aSelector & 3u;
    return {stage == 3 ? ShaderType::Pixel : static_cast<ShaderType>(stage), SourceHash};
}

void WriteSeed(const std::filesystem::path& aPath, std::uint8_t aSelector, const std::string& someBytes)
{
    std::ofstream(aPath, std::ios::binary) << static_cast<char>(aSelector) << someBytes;
}

void WriteSeeds(int aCount, char** someArguments)
{
    const std::filesystem::path sources = std::filesystem::path(VIMO_ASSETS_DIR) / "Shaders" / "Shaders";
    const struct
    {
        const char* myName;
        ShaderType myType;
    } shaders[] = {{"Bloom_PS", ShaderType::Pixel},
                   {"Deferred_Default_PS", ShaderType::Pixel},
                   {"Default_VS", ShaderType::Vertex},
                   {"Sprite_VS", ShaderType::Vertex},
                   {"Sprite_GS", ShaderType::Geometry},
                   {"Shadow_GS", ShaderType::Geometry},
                   {"Deferred_PointLight_PS", ShaderType::Pixel}};
    for (int i = 1; i < aCount; ++i)
    {
        const std::filesystem::path folder = someArguments[i];
        std::error_code error;
        if (someArguments[i][0] == '-' || !std::filesystem::is_directory(folder, error))
            continue;
        for (const auto& shader : shaders)
        {
            const std::filesystem::path file = folder / (std::string(shader.myName) + ".cso");
            const std::filesystem::path module = folder / (std::string(shader.myName) + ".module");
            if (std::filesystem::exists(file, error) && std::filesystem::exists(module, error))
                continue;
            const std::filesystem::path source = sources / (std::string(shader.myName) + ".hlsl");
            std::ifstream in(source, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Shader compiled;
            if (!RHI::CompileShader(shader.myName, shader.myType, text, source.string(), compiled))
                continue;
            const auto selector = static_cast<std::uint8_t>(shader.myType);
            const std::string bytes(reinterpret_cast<const char*>(compiled.GetBytecode()), compiled.GetBytecodeSize());
            WriteSeed(file, selector, ShaderCacheFile::Pack(ExpectedKey(selector), bytes.data(), bytes.size()));
            WriteSeed(module, selector | SealModule, bytes);
        }
    }
}

// The GL the pipeline states are made on; set up once, never torn down (the driver's allocations
// are not leak-checked).
RHI& Gl()
{
    static RHI* rhi = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            std::abort();
        // Held by a static, as the RHI is, so the leak check sees it still reachable.
        static VimoWindow* window = new VimoWindow();
        window->SetSize({32u, 32u});
        auto* made = new RHI();
        if (!made->Initialize(window->GetHWND(), false, nullptr, nullptr))
            std::abort();
        return made;
    }();
    return *rhi;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* aCount, char*** someArguments)
{
    // The limits the cache check bounds modules by are the GL's, as in the game.
    Gl();
    WriteSeeds(*aCount, *someArguments);
    // Refusals are the normal outcome of fuzzed input.
    LogRhi.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    if (aSize == 0)
        return 0;
    const ShaderCacheFile::Key key = ExpectedKey(aData[0]);
    const std::string_view rest(reinterpret_cast<const char*>(aData + 1), aSize - 1);
    const std::string file =
        (aData[0] & SealModule) ? ShaderCacheFile::Pack(key, rest.data(), rest.size()) : std::string(rest);

    Shader shader;
    std::string refusal;
    if (!ShaderCacheFile::Read(file, key, "Fuzz", shader, refusal))
    {
        if (refusal.empty() || shader.HasBytecode())
            __builtin_trap(); // a refusal says why and leaves the shader as it was
        return 0;
    }
    if (shader.myType != key.myStage)
        __builtin_trap(); // only a shader of the expected stage is taken
    if (!PipelineStateObjectFactory::MakesProgram(Gl(), "Fuzz", shader.GetBytecode(), shader.GetBytecodeSize(),
                                                  refusal))
        return 0; // the engine compiles the source instead
    const ShaderInfo info = RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
    if (info.myType != shader.myType)
        __builtin_trap(); // the stage that made the shader is the stage reflection sees
    PipelineStateObjectDesc desc;
    desc.myName = "Fuzz";
    const void*& bytes = shader.myType == ShaderType::Vertex     ? desc.myVertexShader
                         : shader.myType == ShaderType::Geometry ? desc.myGeometryShader
                                                                 : desc.myPixelShader;
    std::size_t& size = shader.myType == ShaderType::Vertex     ? desc.myVertexShaderSize
                        : shader.myType == ShaderType::Geometry ? desc.myGeometryShaderSize
                                                                : desc.myPixelShaderSize;
    bytes = shader.GetBytecode();
    size = shader.GetBytecodeSize();
    PipelineStateObject pso;
    if (!Gl().CreatePipelineStateObject(desc, &pso))
        __builtin_trap(); // a module the engine takes makes its pipeline state
    return 0;
}
