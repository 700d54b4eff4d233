#pragma once
// What the graphics benchmarks share: a temporary asset tree run as the game runs it, the hidden
// window and the engine started on it, and small scene helpers.

#include "ScenePlacement.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

class AssetRegistry;
class GraphicsCommandList;

namespace SampleScene
{
class EngineTree;
}

namespace GraphicsBench
{
// The sample library's tree "<temp>/vimo_<aName>_bench_<pid>" (tools/support/SampleEngineTree.h):
// "Assets", filled by the benchmark, and "run/bin" as the working folder with its Settings.json
// and shader cache. What the benchmark starts on it (engine, registry, window and SDL video) goes
// first when the object goes; then the tree, everything in it.
class BenchEngine
{
public:
    explicit BenchEngine(std::string_view aName);
    ~BenchEngine();
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    // The engine's shader set, to "Assets/Shaders".
    void CopyEngineShaders() const;
    // Each "Generated/<folder>" the content tool wrote, to "Assets/<folder>"; a missing one is skipped.
    void CopyGenerated(std::initializer_list<const char*> someFolders) const;
    // The files directly in a source folder (e.g. "Materials"), to the same folder below "Assets".
    void CopySourceFiles(const std::filesystem::path& aFolder) const;
    void WriteAsset(const std::filesystem::path& aRelative, std::string_view aText) const;
    std::filesystem::path CacheFolder() const;

    // SDL video on the offscreen driver and a hidden window of this size (pixels).
    void OpenWindow(unsigned aWidth, unsigned aHeight);
    // The registry over the tree: ".hlsli" ignored, static models, textures and shaders, then the
    // types aRegisterMore adds.
    static AssetRegistry& ScanTree(const std::function<void(AssetRegistry&)>& aRegisterMore = {});
    // Creates the engine and initialises it on the window; false when Initialize fails.
    bool StartEngine();

private:
    std::unique_ptr<SampleScene::EngineTree> myTree;
    bool myHasVideo = false;
};

// Animated models and their clips, for ScanTree.
void RegisterCharacterTypes(AssetRegistry& aRegistry);
// Scale, then translation (the sample scene's, also with one scale for all axes).
using SampleScene::Place;
// The draw commands of a recorded list, of any of the three kinds.
std::size_t CountDraws(const GraphicsCommandList& aList);
} // namespace GraphicsBench
