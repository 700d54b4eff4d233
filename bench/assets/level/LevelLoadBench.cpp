// Loading a level of 5,000 and of 20,000 objects against reading the same file's bytes in the
// same run: what the record decoding and the LevelData build cost on top of the disk read. (At
// this shape 20,000 objects, 9.4 MB, is the largest level within the 10 MiB file budget.)
//
// BM_LevelLoad times a load and the freeing of the level it made (the asset dies in the loop);
// BM_LevelLoadAlone leaves the freeing outside the timed region. BM_LevelDataCopy is the floor
// that the level records' own types set: an independent LevelData with the same objects, texts
// and descriptors, made by copying one already in memory, with no parsing at all.
// "allocs_per_object" counts the heap blocks asked for per object while timing.

#include "assets/LevelAsset.h"
#include "assets/LevelFileBuilder.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using namespace LevelFileBuilder;
using Matrix = CommonUtilities::Matrix4x4<float>;

constexpr int kObjectCount = 5000;

// A level shaped like a real one: every object has a mesh; some are lights, colliders, factory
// actors or carry a script graph.
BinaryLevelFileContents MakeLevel(int anObjectCount)
{
    BinaryLevelFileContents c;
    c.Log = {{1, "Benchmark level"}};
    for (int i = 0; i < anObjectCount; ++i)
    {
        Matrix world;
        world(3, 0) = static_cast<float>(i % 100) * 200.0f;
        world(3, 2) = static_cast<float>(i / 100) * 200.0f;
        std::vector<std::string> actorTags = {"Prop"};
        if (i % 20 == 0)
            actorTags.push_back(i % 40 == 0 ? "Factory: Lever" : "Factory: DashBubble");
        const std::uint32_t entity =
            AddEntity(c, "Object_" + std::to_string(i), world, {"Zone:" + std::to_string(i % 7)}, std::move(actorTags),
                      static_cast<std::uint8_t>(i % 4));
        c.StaticMeshes.push_back({entity, Matrix(), "SM_Prop_" + std::to_string(i % 50), {"M_Stone", "MI_Moss"}});
        if (i % 10 == 0)
        {
            BinaryLevelPropertyGroup& group = c.PropertyGroups.emplace_back();
            group.Entity = entity;
            group.GraphName = "SG_Prop";
            group.Properties = {MakeProperty("Exec_Start", true), MakeProperty("Speed", 2.5f),
                                MakeProperty("Target", "Door_" + std::to_string(i))};
        }
        if (i % 25 == 0)
            c.PointLights.push_back({entity, Matrix(), {1, 1, 1}, 1000.0f, 0.0f, 600.0f, 0});
        if (i % 3 == 0)
            c.Boxes.push_back({entity, Matrix(), {50, 50, 50}});
        else if (i % 3 == 1)
            c.Capsules.push_back({entity, Matrix(), 30.0f, 60.0f});
    }
    c.Materials["MI_Moss"].MasterMaterial = "M_Moss";
    return c;
}

class LevelFile
{
public:
    explicit LevelFile(int anObjectCount) : myObjectCount(anObjectCount)
    {
        myPath = std::filesystem::temp_directory_path() / ("vimo_level_bench_" + std::to_string(::getpid()) + "_" +
                                                           std::to_string(anObjectCount) + "_UE_Bench_Level.bl");
        const std::string bytes = WriteLevelFile(MakeLevel(anObjectCount));
        std::ofstream(myPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        mySize = bytes.size();
    }
    ~LevelFile()
    {
        std::error_code error;
        std::filesystem::remove(myPath, error);
    }
    std::filesystem::path myPath;
    std::size_t mySize = 0;
    int myObjectCount = 0;
};

const LevelFile& File(int anObjectCount)
{
    static LevelFile small(kObjectCount);
    static LevelFile large(kObjectCount * 4);
    return anObjectCount == kObjectCount ? small : large;
}

void SetAllocationsPerObject(benchmark::State& aState, std::uint64_t anAllocations, int anObjectCount)
{
    const auto loads = static_cast<double>(aState.iterations() > 0 ? aState.iterations() : 1);
    aState.counters["allocs_per_object"] = static_cast<double>(anAllocations) / loads / anObjectCount;
}

// A load, and the freeing of the level it made.
void BM_LevelLoad(benchmark::State& aState)
{
    const LevelFile& file = File(static_cast<int>(aState.range(0)));
    const std::uint64_t allocationsBefore = AllocationCount::OnThisThread();
    for (auto _ : aState)
    {
        LevelAsset asset;
        if (!asset.Load(file.myPath) ||
            asset.myResource->Objects.size() != static_cast<std::size_t>(file.myObjectCount))
            aState.SkipWithError("the level did not load");
        benchmark::DoNotOptimize(asset.myResource.get());
    }
    SetAllocationsPerObject(aState, AllocationCount::OnThisThread() - allocationsBefore, file.myObjectCount);
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
    aState.counters["file_bytes"] = static_cast<double>(file.mySize);
}
BENCHMARK(BM_LevelLoad)->Arg(kObjectCount)->Arg(kObjectCount * 4)->Unit(benchmark::kMillisecond);

// A load alone: the previous level is freed outside the timed region.
void BM_LevelLoadAlone(benchmark::State& aState)
{
    const LevelFile& file = File(static_cast<int>(aState.range(0)));
    std::uint64_t allocations = 0;
    for (auto _ : aState)
    {
        auto asset = std::make_unique<LevelAsset>();
        const std::uint64_t before = AllocationCount::OnThisThread();
        if (!asset->Load(file.myPath) ||
            asset->myResource->Objects.size() != static_cast<std::size_t>(file.myObjectCount))
            aState.SkipWithError("the level did not load");
        allocations += AllocationCount::OnThisThread() - before;
        benchmark::DoNotOptimize(asset->myResource.get());
        aState.PauseTiming();
        asset.reset();
        aState.ResumeTiming();
    }
    SetAllocationsPerObject(aState, allocations, file.myObjectCount);
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
}
BENCHMARK(BM_LevelLoadAlone)->Arg(kObjectCount)->Arg(kObjectCount * 4)->Unit(benchmark::kMillisecond);

// The floor: the same LevelData made from one already in memory (range 1: 1 also frees it while
// timing, 0 frees it outside the timed region).
void BM_LevelDataCopy(benchmark::State& aState)
{
    const LevelFile& file = File(static_cast<int>(aState.range(0)));
    const bool timeTheFree = aState.range(1) != 0;
    LevelAsset source;
    if (!source.Load(file.myPath))
    {
        aState.SkipWithError("the level did not load");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : aState)
    {
        const std::uint64_t before = AllocationCount::OnThisThread();
        auto copy = std::make_unique<LevelData>(*source.myResource);
        allocations += AllocationCount::OnThisThread() - before;
        benchmark::DoNotOptimize(copy.get());
        if (timeTheFree)
        {
            copy.reset();
            continue;
        }
        aState.PauseTiming();
        copy.reset();
        aState.ResumeTiming();
    }
    SetAllocationsPerObject(aState, allocations, file.myObjectCount);
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
}
BENCHMARK(BM_LevelDataCopy)
    ->ArgsProduct({{kObjectCount, kObjectCount * 4}, {1, 0}})
    ->ArgNames({"objects", "with_free"})
    ->Unit(benchmark::kMillisecond);

// The anchor: the same file's bytes with one read call into a buffer sized once.
void BM_PlainRead(benchmark::State& aState)
{
    const LevelFile& file = File(static_cast<int>(aState.range(0)));
    for (auto _ : aState)
    {
        const int descriptor = ::open(file.myPath.c_str(), O_RDONLY);
        std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file.myPath)), '\0');
        const ssize_t read = descriptor >= 0 ? ::read(descriptor, bytes.data(), bytes.size()) : -1;
        if (descriptor >= 0)
            ::close(descriptor);
        if (read != static_cast<ssize_t>(file.mySize))
            aState.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
}
BENCHMARK(BM_PlainRead)->Arg(kObjectCount)->Arg(kObjectCount * 4)->Unit(benchmark::kMillisecond);

// The same load with the bytes already in memory: decoding and building alone.
void BM_LevelLoadFromMemory(benchmark::State& aState)
{
    const LevelFile& file = File(static_cast<int>(aState.range(0)));
    std::ifstream in(file.myPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::uint64_t allocationsBefore = AllocationCount::OnThisThread();
    for (auto _ : aState)
    {
        LevelAsset asset;
        if (!asset.LoadFromBytes(bytes, file.myPath))
            aState.SkipWithError("the level did not load");
        benchmark::DoNotOptimize(asset.myResource.get());
    }
    SetAllocationsPerObject(aState, AllocationCount::OnThisThread() - allocationsBefore, file.myObjectCount);
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
}
BENCHMARK(BM_LevelLoadFromMemory)->Arg(kObjectCount)->Arg(kObjectCount * 4)->Unit(benchmark::kMillisecond);
} // namespace
