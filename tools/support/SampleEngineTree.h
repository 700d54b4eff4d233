#pragma once
// The engine started on a temporary asset tree, as the render tests, the graphics suites and the
// benchmarks run it: "<temp>/vimo_<name>_<pid>" holds "Assets", filled by the caller from the
// source assets and its own files, and "run/bin", the working folder as the game has it (its
// Settings.json points at "../../Assets", where shader includes are searched) with a shader cache
// of its own. SDL video is the caller's: up before OpenWindow, down after the tree goes. Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class AssetRegistry;
class VimoWindow;

namespace SampleScene
{
// The project's asset tree, with what the content tool generated below "Generated".
const std::filesystem::path& SourceAssets();

class EngineTree
{
public:
    // Makes the folders and enters "run/bin" (the log file opens where the program started).
    explicit EngineTree(std::string_view aName);
    // The engine, the registry and the window go first, then the working folder is restored and
    // the tree removed with everything in it.
    ~EngineTree();
    EngineTree(const EngineTree&) = delete;
    EngineTree& operator=(const EngineTree&) = delete;

    // False when the engine's shader set is not in the source tree.
    static bool HasEngineShaders();

    const std::filesystem::path& Dir() const { return myDir; }
    std::filesystem::path AssetRoot() const { return myDir / "Assets"; }
    std::filesystem::path CacheFolder() const { return myDir / "run" / "bin" / "ShaderCache_Retail"; }

    // someBytes to aRelative below the tree (Write) or below "Assets" (WriteAsset), with its folders.
    std::filesystem::path Write(const std::filesystem::path& aRelative, std::string_view someBytes) const;
    std::filesystem::path WriteAsset(const std::filesystem::path& aRelative, std::string_view someBytes = "ok") const;
    // Copies aFrom of the source tree (a file, or a folder with its files) to aTo below "Assets",
    // making aTo's parent folders.
    void CopySource(const std::filesystem::path& aFrom, const std::filesystem::path& aTo,
                    std::filesystem::copy_options someOptions = std::filesystem::copy_options::none) const;
    // Copies the files of "Generated/<aFolder>" that aKeep takes (all without one) to <aFolder>;
    // nothing when the content tool never wrote that folder.
    void CopyGenerated(const std::filesystem::path& aFolder,
                       const std::function<bool(const std::filesystem::path&)>& aKeep = {}) const;

    // Creates the registry and scans the tree: ".hlsli" ignored, models, textures and shaders,
    // then the types aRegisterMore adds.
    static AssetRegistry& Scan(const std::function<void(AssetRegistry&)>& aRegisterMore = {});
    // The hidden window the engine starts on; SDL video must be up.
    VimoWindow& OpenWindow(unsigned aWidth, unsigned aHeight);
    // Creates the graphics engine and initialises it on the window; false when that fails.
    bool StartEngine();

private:
    std::filesystem::path myDir;
    std::filesystem::path myOldWorkingDirectory;
    std::unique_ptr<VimoWindow> myWindow;
};

// Fills aTree with what the sample scene (SampleScene.h) is drawn with: the engine's shader set,
// the default, noise and sky textures, "SM_Cube", the test dummy and its clip, the debug font with
// its material, the soft-dot texture and "M_TestParticle" (drawn opaque and without depth, so the
// order of the draws decides the pixel). Empty, or what is missing.
std::string FillSceneTree(const EngineTree& aTree);
// The types FillSceneTree's files need beyond Scan's own: animated models, clips, materials, fonts.
void RegisterSceneTypes(AssetRegistry& aRegistry);
} // namespace SampleScene
