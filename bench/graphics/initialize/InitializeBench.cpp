// GraphicsEngine::Initialize as start-up runs it: a fresh registry and engine on one window, the
// engine's own shaders and generated textures. With an empty cache every shader compiles; with a
// warm one they load from the compiled-shader cache.

#include "GraphicsBenchSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/GraphicsEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
class StartUpTree
{
public:
    StartUpTree() : myEngine("initialize")
    {
        myEngine.CopyEngineShaders();
        myEngine.CopyGenerated({"Textures", "Models"});
        myEngine.OpenWindow(1280u, 720u);
    }

    std::filesystem::path CacheFolder() const { return myEngine.CacheFolder(); }

    // One start-up and shutdown; false when Initialize failed.
    bool StartAndStop()
    {
        GraphicsBench::BenchEngine::ScanTree();
        const bool initialized = myEngine.StartEngine();
        GraphicsEngine::Destroy();
        AssetRegistry::Destroy();
        return initialized;
    }

private:
    GraphicsBench::BenchEngine myEngine;
};

StartUpTree& Tree()
{
    static StartUpTree tree;
    return tree;
}

void BM_InitializeEmptyShaderCache(benchmark::State& aState)
{
    for (auto _ : aState)
    {
        aState.PauseTiming();
        std::filesystem::remove_all(Tree().CacheFolder());
        aState.ResumeTiming();
        if (!Tree().StartAndStop())
            aState.SkipWithError("Initialize failed");
    }
}
BENCHMARK(BM_InitializeEmptyShaderCache)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InitializeWarmShaderCache(benchmark::State& aState)
{
    Tree().StartAndStop();
    for (auto _ : aState)
    {
        if (!Tree().StartAndStop())
            aState.SkipWithError("Initialize failed");
    }
}
BENCHMARK(BM_InitializeWarmShaderCache)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
