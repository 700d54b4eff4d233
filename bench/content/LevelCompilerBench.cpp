// The game's level sources through the compiler, as the content step runs them: each level alone
// (with its object, triangle and nav-triangle counts) and the three with their file bytes.
#include "LevelCompiler.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
// Asset root that both benchmarks read level sources from, also passed to the compiler as the only
// entry of its root list.
const std::filesystem::path ourAssets = VIMO_ASSETS_DIR;

// Each timed iteration recompiles the same source from disk. Only the last iteration's result is
// kept for checking and counting, so a failing compile is still timed in full before it is
// reported as a skip.
void CompileLevel(benchmark::State& aState, const std::string& aShortName)
{
    const std::filesystem::path source = ourAssets / "Levels" / (aShortName + ".level.json");
    LevelCompiler::CompiledLevel level;
    for (auto _ : aState)
    {
        level = LevelCompiler::CompileFile(source, {ourAssets});
        // Passing the entity data to DoNotOptimize keeps the compile's result observable, so the
        // call cannot be dropped.
        benchmark::DoNotOptimize(level.myLevel.Entities.data());
    }
    if (!level.Succeeded())
    {
        // The first error message becomes the reason shown for the skipped benchmark.
        aState.SkipWithError(level.myErrors.front().c_str());
        return;
    }
    std::size_t triangles = 0;
    for (const BinaryMeshFileContents& model : level.myModels)
        triangles += model.Indices.size() / 3;
    aState.counters["objects"] = static_cast<double>(level.myLevel.Entities.size());
    aState.counters["triangles"] = static_cast<double>(triangles);
    aState.counters["nav_triangles"] = static_cast<double>(level.myNavMesh.Triangles.size());
}

// One iteration compiles all three levels, turns each into its output files and sums the byte
// sizes of their contents. This measures the serialisation as well as the compile; compile
// failures are not checked here.
void CompileAllLevelsToBytes(benchmark::State& aState)
{
    for (auto _ : aState)
    {
        // Reset on every iteration, so the sum covers a single pass over the three levels.
        std::size_t bytes = 0;
        for (const char* name : {"Level1", "Level2", "Level3"})
        {
            for (const auto& file : LevelCompiler::OutputFiles(LevelCompiler::CompileFile(
                     ourAssets / "Levels" / (std::string(name) + ".level.json"), {ourAssets})))
                bytes += file.second.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// Each capture registers a separate benchmark, named after the function and the level
// (CompileLevel/Level1 and so on).
BENCHMARK_CAPTURE(CompileLevel, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompileLevel, Level2, std::string("Level2"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompileLevel, Level3, std::string("Level3"))->Unit(benchmark::kMillisecond);
BENCHMARK(CompileAllLevelsToBytes)->Unit(benchmark::kMillisecond);
} // namespace
