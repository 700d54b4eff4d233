// Each game level built on a pool worker as its loading scene builds it, from a registry scanned
// anew each time (nothing loaded: every model, material, texture and graph is read on the worker),
// with its object, triangle and nav-triangle counts.
#include "LevelWorld.h"

#include <benchmark/benchmark.h>

#include "game/LevelScene.h"
#include "graphics/Model.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshComponent.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// The world is made on first use and shared by all three level benchmarks. main deletes it after
// every run.
LevelWorld::World* ourWorld = nullptr;

void BuildLevel(benchmark::State& aState, const std::string& aLevel)
{
    std::string error;
    if (!ourWorld)
    {
        ourWorld = new LevelWorld::World();
        if (!ourWorld->Start(error))
        {
            aState.SkipWithError(error.c_str());
            return;
        }
    }
    std::unique_ptr<Scene> scene;
    for (auto _ : aState)
    {
        // Freeing the previous scene and rescanning are untimed. Each timed build therefore reads
        // everything anew and excludes the freeing.
        aState.PauseTiming();
        scene.reset();
        if (!ourWorld->ScanRegistry(error))
        {
            aState.SkipWithError(error.c_str());
            return;
        }
        aState.ResumeTiming();
        // The last iteration's scene is kept for the counters below.
        scene = ourWorld->BuildOnWorker(aLevel);
        benchmark::DoNotOptimize(scene.get());
    }
    // scene is null if no iteration ran or the build gave none.
    if (!scene)
        return;
    std::size_t objects = 0;
    std::size_t triangles = 0;
    std::size_t navTriangles = 0;
    for (GameObject* object : scene->GetGameObjectManager()->GetGameObjects())
    {
        ++objects;
        if (auto* mesh = object->GetComponent<StaticMeshComponent>(); mesh && mesh->GetModel().GetModel())
            triangles += mesh->GetModel().GetModel()->GetMeshData().GetIndices().size() / 3;
        if (const auto* nav = object->GetComponent<NavMeshComponent>(); nav && nav->GetNavMesh())
            navTriangles += nav->GetNavMesh()->GetTriangles().size();
    }
    aState.counters["objects"] = static_cast<double>(objects);
    aState.counters["triangles"] = static_cast<double>(triangles);
    aState.counters["nav_triangles"] = static_cast<double>(navTriangles);
    scene.reset();
}

BENCHMARK_CAPTURE(BuildLevel, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BuildLevel, Level2, std::string("Level2"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BuildLevel, Level3, std::string("Level3"))->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

// A main of its own lets the shared world be deleted once all benchmarks have finished.
int main(int anArgc, char** someArgv)
{
    benchmark::Initialize(&anArgc, someArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete ourWorld;
    return 0;
}
