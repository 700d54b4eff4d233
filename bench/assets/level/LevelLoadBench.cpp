// Loading a level of 5,000 objects against reading the same file's bytes: what the record
// decoding and the LevelData build cost on top of the disk read.

#include "assets/LevelAsset.h"
#include "assets/LevelFileBuilder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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
    LevelFile()
    {
        myPath = std::filesystem::temp_directory_path() /
                 ("vimo_level_bench_" + std::to_string(::getpid()) + "_UE_Bench_Level.bl");
        const std::string bytes = WriteLevelFile(MakeLevel(kObjectCount));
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
};

const LevelFile& File()
{
    static LevelFile file;
    return file;
}

void BM_LevelLoad5000(benchmark::State& aState)
{
    const LevelFile& file = File();
    for (auto _ : aState)
    {
        LevelAsset asset;
        if (!asset.Load(file.myPath) || asset.myResource->Objects.size() != kObjectCount)
            aState.SkipWithError("the level did not load");
        benchmark::DoNotOptimize(asset.myResource.get());
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
    aState.counters["file_bytes"] = static_cast<double>(file.mySize);
}
BENCHMARK(BM_LevelLoad5000)->Unit(benchmark::kMillisecond);

void BM_PlainRead5000(benchmark::State& aState)
{
    const LevelFile& file = File();
    for (auto _ : aState)
    {
        // Size the buffer once and read it in one call: the cheapest way to get the bytes.
        std::ifstream stream(file.myPath, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file.myPath)), '\0');
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (static_cast<std::size_t>(stream.gcount()) != file.mySize)
            aState.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
}
BENCHMARK(BM_PlainRead5000)->Unit(benchmark::kMillisecond);

// The same load with the bytes already in memory: decoding and building alone.
void BM_LevelLoadFromMemory5000(benchmark::State& aState)
{
    const LevelFile& file = File();
    std::ifstream in(file.myPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : aState)
    {
        std::istringstream stream(bytes);
        LevelAsset asset;
        if (!asset.LoadFromStream(stream, file.myPath))
            aState.SkipWithError("the level did not load");
        benchmark::DoNotOptimize(asset.myResource.get());
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.mySize));
}
BENCHMARK(BM_LevelLoadFromMemory5000)->Unit(benchmark::kMillisecond);
} // namespace
