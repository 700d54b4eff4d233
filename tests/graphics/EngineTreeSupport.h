#pragma once
// What a graphics engine runs over in the suites that start one on a temporary asset tree: the
// tree, filled by the suite from the source assets and its own fixture files; the working
// directory and shader cache as the game has them; the asset registry scanned over the tree; and
// a hidden window. SDL video (RhiTest::StartOffscreenVideo) goes up before the tree and down after
// it; the suite starts the engine its own way on the window.

#include "assets/AssetRegistry.h"
#include "assets/AssetTestSupport.h"
#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/rhi/WindowSuite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace GraphicsTest
{
// The project's asset tree, with what the content tool generated below "Generated".
inline const std::filesystem::path SourceAssets = VIMO_ASSETS_DIR;

class EngineTree : public AssetTests::TempTree
{
public:
    EngineTree() = default;
    // The engine and the registry go before the window and the tree they were made on.
    ~EngineTree()
    {
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
        ShaderAsset::SetCacheFolder({});
        myWindow.reset();
    }
    EngineTree(const EngineTree&) = delete;
    EngineTree& operator=(const EngineTree&) = delete;

    // False when the engine's shader set is not in the source tree.
    static bool HasEngineShaders()
    {
        return std::filesystem::exists(SourceAssets / "Shaders" / "Shaders" / "Default_VS.hlsl");
    }

    // Copies aFrom of the source tree (a file, or a folder with its files) to aTo below the asset
    // root, making aTo's parent folders.
    void CopySource(const std::filesystem::path& aFrom, const std::filesystem::path& aTo,
                    std::filesystem::copy_options someOptions = std::filesystem::copy_options::none) const
    {
        std::filesystem::create_directories((AssetRoot() / aTo).parent_path());
        std::filesystem::copy(SourceAssets / aFrom, AssetRoot() / aTo, someOptions);
    }

    // Copies the files of "Generated/<aFolder>" that aKeep takes (all without one) to <aFolder>;
    // nothing when the content tool never wrote that folder.
    void CopyGenerated(const std::filesystem::path& aFolder,
                       const std::function<bool(const std::filesystem::path&)>& aKeep = {}) const
    {
        const std::filesystem::path source = SourceAssets / "Generated" / aFolder;
        if (!std::filesystem::exists(source))
            return;
        std::filesystem::create_directories(AssetRoot() / aFolder);
        for (const auto& entry : std::filesystem::directory_iterator(source))
        {
            if (entry.is_regular_file() && (!aKeep || aKeep(entry.path())))
                std::filesystem::copy(entry.path(), AssetRoot() / aFolder / entry.path().filename());
        }
    }

    // Runs from two levels below the tree, as the game does (shader includes are searched in
    // "../../Assets/Shaders"), with a shader cache of its own, and scans the tree with the
    // registry: models, textures and shaders, then the types aRegisterMore adds.
    void Scan(const std::function<void(AssetRegistry&)>& aRegisterMore = {}) const
    {
        Write("run/bin/Settings.json", R"({ "Assets": { "RootPath": "../../Assets" } })");
        std::filesystem::current_path(Dir() / "run" / "bin");
        ShaderAsset::SetCacheFolder(Dir() / "run" / "bin" / "ShaderCache_Retail");

        AssetRegistry* registry = AssetRegistry::Create();
        registry->AddIgnoredExtension(".hlsli");
        registry->RegisterAssetType<StaticModelAsset>(".bm");
        registry->RegisterAssetType<TextureAsset>(".dds");
        registry->RegisterAssetType<ShaderAsset>(".hlsl");
        if (aRegisterMore)
            aRegisterMore(*registry);
        registry->ScanAssetFolder();
    }

    // The hidden window the engine starts on; SDL video must be up.
    VimoWindow& OpenWindow(unsigned aWidth, unsigned aHeight)
    {
        myWindow = std::make_unique<VimoWindow>();
        myWindow->SetSize({aWidth, aHeight});
        return *myWindow;
    }

private:
    std::unique_ptr<VimoWindow> myWindow;
};

// One EngineTree for a whole suite.
class EngineTreeSuite : public ::testing::Test
{
public:
    // From the suite's SetUpTestSuite, under ASSERT_NO_FATAL_FAILURE: SDL video and an empty tree,
    // which the suite fills before it starts its engine and sets ourIsReady.
    static void StartTree()
    {
        // Suites share these statics: a suite that fails to start must not pass for ready.
        ourIsReady = false;
        ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError();
        ourTree = new EngineTree();
    }
    static void TearDownTestSuite()
    {
        delete ourTree;
        ourTree = nullptr;
        RhiTest::StopOffscreenVideo();
    }

protected:
    static GraphicsEngine& Engine() { return *GraphicsEngine::Get(); }

    static inline EngineTree* ourTree = nullptr;
    static inline bool ourIsReady = false;
};
} // namespace GraphicsTest
