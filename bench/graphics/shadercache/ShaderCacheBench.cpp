// What a start from a warm compiled-shader cache pays per shader: ShaderCacheFile::Read (the header,
// the validator, the limits and the shared translation) and, for a shader loaded on the main
// thread, the GL program the cache check links before the module is taken
// (PipelineStateObjectFactory::MakesProgram), on the offscreen GL (llvmpipe). Every shader of the
// engine's set, read from the cache the engine wrote; the figure per shader is the time of one
// iteration divided by "shaders". Beside it, what the start mark costs a start, and the limits
// check on a crafted module whose per-variable work was once quadratic.

#include "GraphicsBenchSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/ShaderLimits.h"
#include "graphics/rhi/SpirvValidator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct CachedShader
{
    std::string myName;
    ShaderCacheFile::Key myKey;
    std::string myFile;
};

class WarmCache
{
public:
    WarmCache() : myEngine("shader_cache")
    {
        myEngine.CopyEngineShaders();
        myEngine.OpenWindow(64u, 64u);
        GraphicsBench::BenchEngine::ScanTree();
        myIsReady = myEngine.StartEngine();
        // The tree is "<dir>/Assets" beside "<dir>/run/bin/ShaderCache_Retail".
        const std::filesystem::path sources =
            myEngine.CacheFolder().parent_path().parent_path().parent_path() / "Assets" / "Shaders" / "Shaders";
        for (const auto& entry : std::filesystem::directory_iterator(sources))
        {
            CachedShader shader;
            shader.myName = entry.path().stem().string();
            // Loaded once, so the cache holds the shaders start-up does not load too.
            ShaderAsset asset;
            asset.myName = shader.myName;
            myIsReady = asset.Load(entry.path()) && myIsReady;
            ShaderAsset::DependencySet files;
            shader.myKey = {*ShaderAsset::TypeFromName(shader.myName), ShaderAsset::ScanSources(entry.path(), files)};
            std::ifstream in(myEngine.CacheFolder() / (shader.myName + ".cso"), std::ios::binary);
            shader.myFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            myShaders.push_back(std::move(shader));
        }
    }
    ~WarmCache()
    {
        GraphicsEngine::Destroy();
        AssetRegistry::Destroy();
    }

    bool IsReady() const { return myIsReady && !myShaders.empty(); }
    std::filesystem::path CacheFolder() const { return myEngine.CacheFolder(); }
    const std::vector<CachedShader>& Shaders() const { return myShaders; }

private:
    GraphicsBench::BenchEngine myEngine;
    std::vector<CachedShader> myShaders;
    bool myIsReady = false;
};

WarmCache& Cache()
{
    static WarmCache cache;
    return cache;
}

// Argument 1: the link trial too.
void BM_ReadEveryCachedShader(benchmark::State& aState)
{
    if (!Cache().IsReady())
    {
        aState.SkipWithError("the engine did not start or a shader did not load");
        return;
    }
    const bool tries = aState.range(0) != 0;
    RHI& rhi = *GraphicsEngine::Get()->GetRHI();
    for (auto _ : aState)
    {
        for (const CachedShader& cached : Cache().Shaders())
        {
            Shader shader;
            std::string why;
            if (!ShaderCacheFile::Read(cached.myFile, cached.myKey, cached.myName, shader, why) ||
                (tries && !PipelineStateObjectFactory::MakesProgram(rhi, cached.myName, shader.GetBytecode(),
                                                                    shader.GetBytecodeSize(), why)))
                aState.SkipWithError(("'" + cached.myName + "' was refused: " + why).c_str());
            benchmark::DoNotOptimize(shader.GetBytecode());
        }
    }
    aState.counters["shaders"] = static_cast<double>(Cache().Shaders().size());
}
BENCHMARK(BM_ReadEveryCachedShader)->ArgName("link_trial")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the start mark adds to a start: before the first module is read, the folder's walk for the
// marks of other starts and this start's mark written; after the first frame, the mark removed
// (the GPU wait before it is the first frame's own work, which the next present waits for anyway).
void BM_StartMarkOfOneStart(benchmark::State& aState)
{
    if (!Cache().IsReady())
    {
        aState.SkipWithError("the engine did not start or a shader did not load");
        return;
    }
    const std::filesystem::path folder = Cache().CacheFolder();
    for (auto _ : aState)
    {
        {
            const ShaderCacheFile::CachedRead read(folder);
            if (!read.IsAllowed())
                aState.SkipWithError(("the cache was discarded: " + read.GetDiscardReason()).c_str());
        }
        ShaderCacheFile::EndUse();
    }
    aState.counters["files"] = static_cast<double>(Cache().Shaders().size());
}
BENCHMARK(BM_StartMarkOfOneStart)->Unit(benchmark::kMicrosecond);

// What the end of a frame costs while the modules a start read wait for their first draw (the
// splash's frames before the menu): one per cached shader of the engine's set, none drawn. Fewer
// iterations than the undrawn frames, so that every one still holds the mark. Argument 0: after the
// start's end, when nothing is guarded (every later frame of a run).
void BM_EndFrameWhileModulesWait(benchmark::State& aState)
{
    if (!Cache().IsReady())
    {
        aState.SkipWithError("the engine did not start or a shader did not load");
        return;
    }
    const bool waiting = aState.range(0) != 0;
    ShaderCacheFile::EndUse();
    if (waiting)
    {
        ShaderCacheFile::CachedRead read(Cache().CacheFolder());
        for (std::uint64_t key = 1; key <= Cache().Shaders().size(); ++key)
            read.Take(key);
    }
    for (auto _ : aState)
        ShaderCacheFile::EndFrame({});
    ShaderCacheFile::EndUse();
    aState.counters["modules"] = waiting ? static_cast<double>(Cache().Shaders().size()) : 0.0;
}
BENCHMARK(BM_EndFrameWhileModulesWait)
    ->ArgName("waiting")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(ShaderCacheFile::UndrawnFrames - 1)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

// A vertex module the SPIR-V validator accepts: aCount output variables of one structure of aCount
// float members, each member with a Location. Checking each variable's members anew costs
// aCount^2; the limits check looks at a structure's members once.
std::vector<std::uint32_t> ManyVariablesOfOneStructure(std::uint32_t aCount)
{
    std::vector<std::uint32_t> words = {0x07230203u, 0x00010000u, 0, 8 + aCount, 0};
    const auto add = [&](std::uint32_t anOpcode, std::vector<std::uint32_t> someOperands) {
        words.push_back(static_cast<std::uint32_t>((someOperands.size() + 1) << 16) | anOpcode);
        words.insert(words.end(), someOperands.begin(), someOperands.end());
    };
    add(17, {1});                    // OpCapability Shader
    add(14, {0, 1});                 // OpMemoryModel Logical GLSL450
    add(15, {0, 6, 0x6E69616Du, 0}); // OpEntryPoint Vertex %6 "main"
    for (std::uint32_t member = 0; member < aCount; ++member)
        add(72, {4, member, 30, member % 16}); // OpMemberDecorate %4 member Location
    add(19, {1});                              // OpTypeVoid
    add(33, {2, 1});                           // OpTypeFunction
    add(22, {3, 32});                          // OpTypeFloat 32
    std::vector<std::uint32_t> structure(aCount + 1, 3);
    structure[0] = 4;
    add(30, structure); // OpTypeStruct
    add(32, {5, 3, 4}); // OpTypePointer Output
    for (std::uint32_t variable = 0; variable < aCount; ++variable)
        add(59, {5, 8 + variable, 3}); // OpVariable Output
    add(54, {1, 6, 0, 2});             // OpFunction
    add(248, {7});                     // OpLabel
    add(253, {});                      // OpReturn
    add(56, {});                       // OpFunctionEnd
    return words;
}

// The limits check alone (the validator before it is SPIRV-Tools' own cost) on the module above.
void BM_LimitsOfManyVariablesOfOneStructure(benchmark::State& aState)
{
    const std::vector<std::uint32_t> words = ManyVariablesOfOneStructure(static_cast<std::uint32_t>(aState.range(0)));
    for (auto _ : aState)
    {
        std::string problem;
        if (!SpirvValidator::CheckLimits(words.data(), words.size(), ShaderLimits(), problem))
            aState.SkipWithError(("refused: " + problem).c_str());
    }
    aState.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_LimitsOfManyVariablesOfOneStructure)
    ->ArgName("count")
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
} // namespace
