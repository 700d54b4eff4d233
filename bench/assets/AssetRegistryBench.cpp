// The start-up scan of a large asset tree, and the cached lookup that scene building repeats.

#include "assets/AssetRegistry.h"
#include "assets/TextAsset.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// <temp>/vimo_assets_bench_<pid>/{run/Settings.json, Assets/Folder_NN/T_MMMM.txt}
class BenchTree
{
public:
    // The index runs across folders, so names are unique: (10, 100) gives T_Asset_0 to
    // T_Asset_999, with Folder_5 holding 500 to 599.
    BenchTree(int aFolderCount, int aFilesPerFolder)
    {
        myDir = std::filesystem::temp_directory_path() / ("vimo_assets_bench_" + std::to_string(::getpid()));
        // Files left from an earlier run with the same pid would break the exact count of 10000.
        std::filesystem::remove_all(myDir);
        std::filesystem::create_directories(myDir / "run");
        std::ofstream(myDir / "run/Settings.json") << R"({ "Assets": { "RootPath": "../Assets" } })";
        int index = 0;
        for (int folder = 0; folder < aFolderCount; ++folder)
        {
            const std::filesystem::path folderPath = myDir / "Assets" / ("Folder_" + std::to_string(folder));
            std::filesystem::create_directories(folderPath);
            for (int file = 0; file < aFilesPerFolder; ++file, ++index)
                std::ofstream(folderPath / ("T_Asset_" + std::to_string(index) + ".txt")) << "text";
        }
        myOldWorkingDirectory = std::filesystem::current_path();
        // The working folder is left at run, beside Settings.json, where the relative RootPath
        // resolves to ../Assets. The destructor restores the previous folder before deleting the
        // tree.
        std::filesystem::current_path(myDir / "run");
    }
    ~BenchTree()
    {
        std::filesystem::current_path(myOldWorkingDirectory);
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::filesystem::remove_all(myDir, error);
    }

private:
    std::filesystem::path myDir;
    std::filesystem::path myOldWorkingDirectory;
};

// The type is registered before the scan. The caller owns the matching AssetRegistry::Destroy, and
// the registry is also reached through Get.
AssetRegistry* CreateScannedRegistry()
{
    AssetRegistry* registry = AssetRegistry::Create();
    registry->RegisterAssetType<TextAsset>(".txt");
    registry->ScanAssetFolder();
    return registry;
}

void BM_ScanTenThousandFiles(benchmark::State& aState)
{
    // 100 folders of 100 files make 10000, matching the check and the items counter below.
    BenchTree tree(100, 100);
    for (auto _ : aState)
    {
        AssetRegistry* registry = CreateScannedRegistry();
        if (registry->GetAssetCount() != 10000)
            aState.SkipWithError("the scan did not record every file");
        AssetRegistry::Destroy();
    }
    // Files per scan times scans: 5 iterations report 50000 items.
    aState.SetItemsProcessed(aState.iterations() * 10000);
}
BENCHMARK(BM_ScanTenThousandFiles)->Unit(benchmark::kMillisecond);

// Shared by the lookup benchmarks: a scanned tree with one asset held alive.
struct CachedFixture
{
    CachedFixture() : myTree(10, 100)
    {
        CreateScannedRegistry();
        // This reference keeps the asset loaded across the timed lookups. The closing check
        // compares against this pointer.
        myHeld = AssetRegistry::Get()->GetAsset<TextAsset>("T_Asset_500");
    }
    ~CachedFixture()
    {
        // The held reference goes before the registry does.
        myHeld.reset();
        AssetRegistry::Destroy();
    }
    BenchTree myTree;
    std::shared_ptr<TextAsset> myHeld;
};

void BM_CachedGetAsset(benchmark::State& aState, const char* aName)
{
    // One fixture is shared by every thread of a run. Thread 0 builds it before the loop and frees
    // it after, and the loop's start and end synchronise the threads.
    static CachedFixture* fixture = nullptr;
    if (aState.thread_index() == 0)
        fixture = new CachedFixture();
    for (auto _ : aState)
    {
        std::shared_ptr<TextAsset> asset = AssetRegistry::Get()->GetAsset<TextAsset>(aName);
        benchmark::DoNotOptimize(asset);
    }
    if (aState.thread_index() == 0)
    {
        // The check is outside timing and compares pointers, so the name must resolve to the very
        // asset held.
        if (!fixture->myHeld || AssetRegistry::Get()->GetAsset<TextAsset>(aName) != fixture->myHeld)
            aState.SkipWithError("the lookup did not return the cached asset");
        delete fixture;
        fixture = nullptr;
    }
}
BENCHMARK_CAPTURE(BM_CachedGetAsset, without_extension, "T_Asset_500");
// A lowercase name with an uppercase extension must find the same cached asset as the plain name.
BENCHMARK_CAPTURE(BM_CachedGetAsset, with_extension, "t_asset_500.TXT");
// The four threads look up the shared fixture concurrently, and wall time is reported.
BENCHMARK_CAPTURE(BM_CachedGetAsset, four_threads, "T_Asset_500")->Threads(4)->UseRealTime();
} // namespace
