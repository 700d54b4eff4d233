/*
 * Gives the graphics benchmarks one object, BenchEngine, that forwards asset copies, writes,
 * window opening and engine start to a SampleScene::EngineTree and remembers whether it started
 * SDL video itself. Teardown releases the tree first and quits SDL video and events afterwards,
 * and only when OpenWindow ran. CountDraws tallies the draw commands of a recorded list.
 */
#include "GraphicsBenchSupport.h"

#include "SampleEngineTree.h"
#include "ScenePlacement.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/rhi/GraphicsCommandList.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace GraphicsBench
{
BenchEngine::BenchEngine(std::string_view aName)
    : myTree(std::make_unique<SampleScene::EngineTree>(std::string(aName) + "_bench"))
{
}

BenchEngine::~BenchEngine()
{
    // The engine, the registry and the window go with the tree, before SDL video.
    myTree.reset();
    // Only OpenWindow sets myHasVideo, so a benchmark that never opened a window never quits SDL
    // subsystems it did not initialise.
    if (myHasVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void BenchEngine::CopyEngineShaders() const
{
    myTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
}

void BenchEngine::CopyGenerated(std::initializer_list<const char*> someFolders) const
{
    for (const char* folder : someFolders)
    {
        // The check is against the source assets, so an absent generated folder is skipped instead
        // of being passed to CopySource.
        if (std::filesystem::exists(SampleScene::SourceAssets() / "Generated" / folder))
            myTree->CopySource(std::filesystem::path("Generated") / folder, folder,
                               std::filesystem::copy_options::recursive);
    }
}

void BenchEngine::CopySourceFiles(const std::filesystem::path& aFolder) const
{
    myTree->CopySource(aFolder, aFolder);
}

void BenchEngine::WriteAsset(const std::filesystem::path& aRelative, std::string_view aText) const
{
    myTree->WriteAsset(aRelative, aText);
}

std::filesystem::path BenchEngine::CacheFolder() const
{
    return myTree->CacheFolder();
}

void BenchEngine::OpenWindow(unsigned aWidth, unsigned aHeight)
{
    // The last argument 0 keeps a driver already set in the environment, so only an unset one
    // becomes offscreen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Set right after SDL video is initialised, so that the destructor pairs this
    // SDL_InitSubSystem with a quit.
    myHasVideo = true;
    myTree->OpenWindow(aWidth, aHeight);
}

AssetRegistry& BenchEngine::ScanTree(const std::function<void(AssetRegistry&)>& aRegisterMore)
{
    return SampleScene::EngineTree::Scan(aRegisterMore);
}

bool BenchEngine::StartEngine()
{
    return myTree->StartEngine();
}

void RegisterCharacterTypes(AssetRegistry& aRegistry)
{
    aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
    aRegistry.RegisterAssetType<AnimationAsset>(".ba");
}

std::size_t CountDraws(const GraphicsCommandList& aList)
{
    return static_cast<std::size_t>(
        std::count_if(aList.GetCommands().begin(), aList.GetCommands().end(), [](const RhiCommand& aCommand) {
            // Only these three kinds count, so any other command type in the list adds nothing to
            // the total.
            return aCommand.myType == RhiCommandType::Draw || aCommand.myType == RhiCommandType::DrawIndexed ||
                   aCommand.myType == RhiCommandType::DrawIndexedInstanced;
        }));
}
} // namespace GraphicsBench
