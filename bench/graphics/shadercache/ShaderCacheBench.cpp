// What a start from a warm compiled-shader cache pays per shader: ShaderCacheFile::Read (the header,
// the validator, the limits and the shared translation) and, for a shader loaded on the main
// thread, the GL program the cache check links before the module is taken
// (PipelineStateObjectFactory::MakesProgram), on the offscreen GL (llvmpipe). Every shader of the
// engine's set, read from the cache the engine wrote; the figure per shader is the time of one
// iteration divided by "shaders". Beside it, what the start mark costs a start.

#include "GraphicsBenchSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"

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
        std::string why;
        if (!ShaderCacheFile::BeginUse(folder, why))
            aState.SkipWithError(("the cache was discarded: " + why).c_str());
        ShaderCacheFile::EndUse();
    }
    aState.counters["files"] = static_cast<double>(Cache().Shaders().size());
}
BENCHMARK(BM_StartMarkOfOneStart)->Unit(benchmark::kMicrosecond);
} // namespace
