// GraphicsEngine::Initialize as start-up runs it: a fresh registry and engine on one window, the
// engine's own shaders and generated textures. With an empty cache every shader compiles; with a
// warm one they load from the compiled-shader cache.

#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/ShaderAsset.h"
#include "graphics/StaticModelAsset.h"
#include "graphics/TextureAsset.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
class StartUpTree
{
public:
    StartUpTree()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        myFolder = std::filesystem::temp_directory_path() / ("vimo_initialize_bench_" + std::to_string(::getpid()));
        const std::filesystem::path source = VIMO_ASSETS_DIR;
        std::filesystem::create_directories(myFolder / "run" / "bin");
        std::filesystem::create_directories(myFolder / "Assets");
        std::filesystem::copy(source / "Shaders", myFolder / "Assets" / "Shaders", std::filesystem::copy_options::recursive);
        for (const char* folder : {"Textures", "Models"})
        {
            std::error_code error;
            std::filesystem::create_directories(myFolder / "Assets" / folder);
            std::filesystem::copy(source / "Generated" / folder, myFolder / "Assets" / folder,
                                  std::filesystem::copy_options::recursive, error);
        }
        std::ofstream(myFolder / "run" / "bin" / "Settings.json") << R"({ "Assets": { "RootPath": "../../Assets" } })";
        myOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(myFolder / "run" / "bin");
        ShaderAsset::SetCacheFolder(CacheFolder());
        myWindow = std::make_unique<VimoWindow>();
        myWindow->SetSize({1280u, 720u});
    }
    ~StartUpTree()
    {
        myWindow.reset();
        ShaderAsset::SetCacheFolder({});
        std::filesystem::current_path(myOldFolder);
        std::error_code error;
        std::filesystem::remove_all(myFolder, error);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    std::filesystem::path CacheFolder() const { return myFolder / "run" / "bin" / "ShaderCache_Retail"; }

    // One start-up and shutdown; false when Initialize failed.
    bool StartAndStop()
    {
        AssetRegistry* registry = AssetRegistry::Create();
        registry->AddIgnoredExtension(".hlsli");
        registry->RegisterAssetType<StaticModelAsset>(".bm");
        registry->RegisterAssetType<TextureAsset>(".dds");
        registry->RegisterAssetType<ShaderAsset>(".hlsl");
        registry->ScanAssetFolder();
        const bool initialized = GraphicsEngine::Create()->Initialize(myWindow->GetHWND());
        GraphicsEngine::Destroy();
        AssetRegistry::Destroy();
        return initialized;
    }

private:
    std::filesystem::path myFolder;
    std::filesystem::path myOldFolder;
    std::unique_ptr<VimoWindow> myWindow;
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
