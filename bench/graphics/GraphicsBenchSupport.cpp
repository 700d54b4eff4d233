#include "GraphicsBenchSupport.h"

#include "ScenePlacement.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/rhi/GraphicsCommandList.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace GraphicsBench
{
namespace
{
const std::filesystem::path SourceAssets = VIMO_ASSETS_DIR;
}

BenchEngine::BenchEngine(std::string_view aName)
    : myFolder(std::filesystem::temp_directory_path() /
               ("vimo_" + std::string(aName) + "_bench_" + std::to_string(::getpid())))
{
    std::filesystem::create_directories(myFolder / "run" / "bin");
    std::filesystem::create_directories(myFolder / "Assets");
    // Shader includes are searched in "../../Assets/Shaders", as from the game's run folder.
    std::ofstream(myFolder / "run" / "bin" / "Settings.json") << R"({ "Assets": { "RootPath": "../../Assets" } })";
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(myFolder / "run" / "bin");
    ShaderAsset::SetCacheFolder(CacheFolder());
}

BenchEngine::~BenchEngine()
{
    // The engine and the registry go before the window and the tree they were made on.
    if (GraphicsEngine::Get())
        GraphicsEngine::Destroy();
    if (AssetRegistry::Get())
        AssetRegistry::Destroy();
    myWindow.reset();
    if (myHasVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ShaderAsset::SetCacheFolder({});
    std::filesystem::current_path(myOldFolder);
    std::error_code error;
    std::filesystem::remove_all(myFolder, error);
}

void BenchEngine::CopyEngineShaders() const
{
    std::filesystem::copy(SourceAssets / "Shaders", myFolder / "Assets" / "Shaders",
                          std::filesystem::copy_options::recursive);
}

void BenchEngine::CopyGenerated(std::initializer_list<const char*> someFolders) const
{
    for (const char* folder : someFolders)
    {
        std::error_code error;
        std::filesystem::create_directories(myFolder / "Assets" / folder);
        std::filesystem::copy(SourceAssets / "Generated" / folder, myFolder / "Assets" / folder,
                              std::filesystem::copy_options::recursive, error);
    }
}

void BenchEngine::CopySourceFiles(const std::filesystem::path& aFolder) const
{
    std::filesystem::copy(SourceAssets / aFolder, myFolder / "Assets" / aFolder);
}

void BenchEngine::WriteAsset(const std::filesystem::path& aRelative, std::string_view aText) const
{
    const std::filesystem::path path = myFolder / "Assets" / aRelative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << aText;
}

std::filesystem::path BenchEngine::CacheFolder() const
{
    return myFolder / "run" / "bin" / "ShaderCache_Retail";
}

void BenchEngine::OpenWindow(unsigned aWidth, unsigned aHeight)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    myHasVideo = true;
    myWindow = std::make_unique<VimoWindow>();
    myWindow->SetSize({aWidth, aHeight});
}

AssetRegistry& BenchEngine::ScanTree(const std::function<void(AssetRegistry&)>& aRegisterMore)
{
    AssetRegistry* registry = AssetRegistry::Create();
    registry->AddIgnoredExtension(".hlsli");
    registry->RegisterAssetType<StaticModelAsset>(".bm");
    registry->RegisterAssetType<TextureAsset>(".dds");
    registry->RegisterAssetType<ShaderAsset>(".hlsl");
    if (aRegisterMore)
        aRegisterMore(*registry);
    registry->ScanAssetFolder();
    return *registry;
}

bool BenchEngine::StartEngine()
{
    return GraphicsEngine::Create()->Initialize(myWindow->GetHWND());
}

void RegisterCharacterTypes(AssetRegistry& aRegistry)
{
    aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
    aRegistry.RegisterAssetType<AnimationAsset>(".ba");
}

CommonUtilities::Matrix4x4<float> Place(const CommonUtilities::Vector3<float>& aPosition, float aScale)
{
    return SampleScene::Place(aPosition, {aScale, aScale, aScale});
}

std::size_t CountDraws(const GraphicsCommandList& aList)
{
    return static_cast<std::size_t>(
        std::count_if(aList.GetCommands().begin(), aList.GetCommands().end(), [](const RhiCommand& aCommand) {
            return aCommand.myType == RhiCommandType::Draw || aCommand.myType == RhiCommandType::DrawIndexed ||
                   aCommand.myType == RhiCommandType::DrawIndexedInstanced;
        }));
}
} // namespace GraphicsBench
