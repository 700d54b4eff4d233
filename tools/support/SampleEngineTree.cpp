/*
 * Builds a throwaway asset tree under the temp folder, moves the process into it, and later tears
 * it down again. An EngineTree lives for one run: the constructor makes the folders and enters
 * "run/bin", callers copy or write assets, then Scan, OpenWindow and StartEngine bring up the
 * registry, window and engine in that order, and the destructor undoes all of it. The scene
 * helpers fill the tree with the sample scene's files and register the extra asset types those
 * files need. The engine and registry are process-wide singletons reached through Get, so only one
 * tree should be live at a time.
 */
#include "SampleEngineTree.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "foundation/LogManager.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace SampleScene
{
const std::filesystem::path& SourceAssets()
{
    // Built once on first call from the configured source asset folder and shared by every caller.
    static const std::filesystem::path path = VIMO_ASSETS_DIR;
    return path;
}

EngineTree::EngineTree(std::string_view aName)
{
    // The logger opens its file relative to the working directory it starts in.
    Logger::LogManager::Get().Flush();
    // The process id keeps concurrent runs of the same tool apart, and a '/' in aName is replaced
    // so the name stays a single folder.
    std::string name = "vimo_" + std::string(aName) + "_" + std::to_string(::getpid());
    for (char& c : name)
    {
        if (c == '/')
            c = '_';
    }
    myDir = std::filesystem::temp_directory_path() / name;
    // Clears anything left in a folder of the same name before building it fresh.
    std::filesystem::remove_all(myDir);
    std::filesystem::create_directories(myDir / "run" / "bin");
    std::filesystem::create_directories(myDir / "Assets");
    // From "run/bin", "../../Assets" resolves to the tree's own "Assets" folder.
    Write("run/bin/Settings.json", R"({ "Assets": { "RootPath": "../../Assets" } })");
    // Saved before the move so the destructor can return here.
    myOldWorkingDirectory = std::filesystem::current_path();
    std::filesystem::current_path(myDir / "run" / "bin");
    // Points the shader cache into the tree so compiled shaders go away with it.
    ShaderAsset::SetCacheFolder(CacheFolder());
}

EngineTree::~EngineTree()
{
    // The engine goes before the registry and before the window it was initialised on.
    if (GraphicsEngine::Get())
        GraphicsEngine::Destroy();
    if (AssetRegistry::Get())
        AssetRegistry::Destroy();
    ShaderAsset::SetCacheFolder({});
    myWindow.reset();
    // The working folder is restored before removal, since the tree contains it; the error_code
    // overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(myOldWorkingDirectory);
    std::error_code error;
    std::filesystem::remove_all(myDir, error);
}

bool EngineTree::HasEngineShaders()
{
    return std::filesystem::exists(SourceAssets() / "Shaders" / "Shaders" / "Default_VS.hlsl");
}

std::filesystem::path EngineTree::Write(const std::filesystem::path& aRelative, std::string_view someBytes) const
{
    const std::filesystem::path path = myDir / aRelative;
    std::filesystem::create_directories(path.parent_path());
    // A temporary stream, flushed and closed at the end of the statement; a failed open writes
    // nothing and is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << someBytes;
    return path;
}

std::filesystem::path EngineTree::WriteAsset(const std::filesystem::path& aRelative, std::string_view someBytes) const
{
    return Write(std::filesystem::path("Assets") / aRelative, someBytes);
}

void EngineTree::CopySource(const std::filesystem::path& aFrom, const std::filesystem::path& aTo,
                            std::filesystem::copy_options someOptions) const
{
    // copy does not create missing parent folders, so they are made first.
    std::filesystem::create_directories((AssetRoot() / aTo).parent_path());
    std::filesystem::copy(SourceAssets() / aFrom, AssetRoot() / aTo, someOptions);
}

void EngineTree::CopyGenerated(const std::filesystem::path& aFolder,
                               const std::function<bool(const std::filesystem::path&)>& aKeep) const
{
    const std::filesystem::path source = SourceAssets() / "Generated" / aFolder;
    if (!std::filesystem::exists(source))
        return;
    std::filesystem::create_directories(AssetRoot() / aFolder);
    // Only the folder's direct entries are visited; subfolders are skipped, and a null aKeep takes
    // every regular file.
    for (const auto& entry : std::filesystem::directory_iterator(source))
    {
        if (entry.is_regular_file() && (!aKeep || aKeep(entry.path())))
            std::filesystem::copy(entry.path(), AssetRoot() / aFolder / entry.path().filename(),
                                  std::filesystem::copy_options::overwrite_existing);
    }
}

AssetRegistry& EngineTree::Scan(const std::function<void(AssetRegistry&)>& aRegisterMore)
{
    // Asset types must be registered before ScanAssetFolder, so aRegisterMore runs before the scan
    // and its types are recognised by it.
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

VimoWindow& EngineTree::OpenWindow(unsigned aWidth, unsigned aHeight)
{
    // Replaces any window opened before.
    myWindow = std::make_unique<VimoWindow>();
    myWindow->SetSize({aWidth, aHeight});
    return *myWindow;
}

bool EngineTree::StartEngine()
{
    // Without a window this returns false before any engine is created.
    return myWindow && GraphicsEngine::Create()->Initialize(myWindow->GetHWND());
}

std::string FillSceneTree(const EngineTree& aTree)
{
    // Files are copied one at a time, so on a missing file the ones before it are already in the
    // tree.
    if (!EngineTree::HasEngineShaders())
        return "the engine's shader set is not in Assets/Shaders";
    // Recursive, so the shader folder comes over with its subfolders.
    aTree.CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
    const std::filesystem::path generated = SourceAssets() / "Generated";
    for (const char* file :
         {"Textures/T_DefaultTexture_C.dds", "Textures/T_DefaultTexture_N.dds", "Textures/T_DefaultTexture_M.dds",
          "Textures/T_NoMaterial_C.dds", "Textures/T_BlueNoise128.dds", "Textures/T_PerlinNoise256.dds",
          "Textures/T_CubemapSample_C.dds", "Models/SM_Cube.bm", "Characters/SK_TestDummy.bm",
          "Characters/A_TestDummy_Sway.ba", "Fonts/F_CascadiaCode.json", "Fonts/T_CascadiaCode.dds",
          "Textures/T_VFX_SoftDot.dds"})
    {
        if (!std::filesystem::exists(generated / file))
            return (generated / file).string() + " is missing: build the content target first";
        aTree.CopySource(std::filesystem::path("Generated") / file, file,
                         std::filesystem::copy_options::overwrite_existing);
    }
    aTree.CopySource("Materials/M_CascadiaCode.json", "Materials/M_CascadiaCode.json",
                     std::filesystem::copy_options::overwrite_existing);
    // Written here rather than copied from the source tree.
    aTree.WriteAsset("Materials/M_TestParticle.json", R"({"Name": "M_TestParticle", "PSO": {"Domain": 2,
        "PrimitiveTopology": "PointList", "BlendMode": "Opaque", "RasterizerState": "FillSolidCullNone",
        "DepthStencilState": "Disabled", "Shaders": {"VertexShader": "Particle_VS", "GeometryShader": "Particle_GS",
        "PixelShader": "Particle_PS"}}, "Textures": {"AlbedoTexture": "T_VFX_SoftDot"}})");
    // An empty string means every file is in place.
    return {};
}

void RegisterSceneTypes(AssetRegistry& aRegistry)
{
    aRegistry.RegisterAssetType<AnimatedModelAsset>(".bm");
    aRegistry.RegisterAssetType<AnimationAsset>(".ba");
    aRegistry.RegisterAssetType<MaterialAsset>(".json");
    aRegistry.RegisterAssetType<FontAsset>(".json");
}
} // namespace SampleScene
