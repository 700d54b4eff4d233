#pragma once
// What a graphics engine runs over in the suites that start one on a temporary asset tree: the
// sample library's tree (filled by the suite from the source assets and its own fixture files, the
// working directory and shader cache as the game has them, the registry scanned over it, a hidden
// window). SDL video (RhiTest::StartOffscreenVideo) goes up before the tree and down after it; the
// suite starts the engine on the window, its own way or with StartEngine.

#include "SampleEngineTree.h"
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
#include <string>

namespace GraphicsTest
{
// The project's asset tree, with what the content tool generated below "Generated".
inline const std::filesystem::path SourceAssets = SampleScene::SourceAssets();

// The sample library's tree (tools/support/SampleEngineTree.h), named after the running test.
class EngineTree : public SampleScene::EngineTree
{
public:
    EngineTree() : SampleScene::EngineTree(Name()) {}

private:
    static std::string Name()
    {
        std::string name = "engine_tree";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        return name;
    }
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
