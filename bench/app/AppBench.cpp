// The engine's frame on the main thread (update and recording, not the replay) over 1,000 static
// meshes and 8 shadowed point lights, and one wake-and-wait of the two render workers.

#include "ScenePlacement.h"
#include "app/EngineState.h"
#include "app/Game.h"
#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/RenderWorkers.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/RenderData.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The game started from a temporary run folder at 320 × 180, one plain scene on the stack.
class BenchGame
{
public:
    BenchGame()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        myFolder = std::filesystem::temp_directory_path() / ("vimo_app_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(myFolder);
        std::ofstream(myFolder / "Settings.json")
            << R"({ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": ")" << VIMO_ASSETS_DIR
            << R"(" } })";
        myOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(myFolder);
        myStarted = Game::Initialize(nullptr, 0);
        if (!myStarted)
            return;
        SceneManager& scenes = *Engine::Get()->GetSceneManager();
        scenes.Update(0.0f);
        scenes.PopAll();
        scenes.Push(std::make_unique<Scene>(false));
        scenes.Update(0.0f);
    }
    ~BenchGame()
    {
        if (Game::Get())
            Game::Shutdown();
        std::filesystem::current_path(myOldFolder);
        std::error_code error;
        std::filesystem::remove_all(myFolder, error);
    }
    bool IsStarted() const { return myStarted; }

private:
    std::filesystem::path myFolder;
    std::filesystem::path myOldFolder;
    bool myStarted = false;
};

using SampleScene::Place;

void EngineFrame(benchmark::State& aState)
{
    BenchGame game;
    if (!game.IsStarted())
    {
        aState.SkipWithError("the game did not start");
        return;
    }
    std::shared_ptr<StaticModelAsset> cube = AssetRegistry::Get()->GetAsset<StaticModelAsset>("SM_Cube");
    std::vector<MeshInstance> meshes;
    // A 40 × 25 grid of cubes, one metre apart, in front of the camera.
    for (int i = 0; i < 1000; ++i)
    {
        MeshInstance instance;
        const float x = static_cast<float>(i % 40) * 100.0f - 1950.0f;
        const float z = static_cast<float>(i / 40) * 100.0f + 200.0f;
        instance.SetModel(cube, Place({x, 25.0f, z}, 50.0f));
        instance.SetStatic(true);
        meshes.push_back(instance);
    }
    std::vector<LightInstance> lights;
    for (int i = 0; i < 8; ++i)
    {
        LightInstance point;
        point.InitPoint({static_cast<float>(i) * 400.0f - 1400.0f, 150.0f, 900.0f}, {1, 1, 1}, 1.0f, 500.0f);
        point.SetCastShadows(true);
        lights.push_back(point);
    }
    Camera camera(90.0f, 10.0f, 100000.0f, 16.0f / 9.0f);
    camera.SetTransform(Place({0.0f, 300.0f, -600.0f}, 1.0f));
    RenderData& renderData = *Engine::Get()->GetRenderData();
    renderData.SetCamera(&camera);
    double mainThreadSeconds = 0.0;
    for (auto _ : aState)
    {
        aState.PauseTiming();
        for (const MeshInstance& mesh : meshes)
            renderData.GetMeshInstances().Submit(mesh);
        for (const LightInstance& light : lights)
            renderData.GetLights().Submit(light);
        aState.ResumeTiming();
        const auto updateStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Engine::Update());
        const auto updateEnd = std::chrono::steady_clock::now();
        Engine::Render();
        aState.PauseTiming();
        mainThreadSeconds +=
            std::chrono::duration<double>(updateEnd - updateStart).count() + EngineState::Get()->myLastRecordSeconds;
        aState.ResumeTiming();
    }
    renderData.SetCamera(nullptr);
    // The whole frame's time includes the replay and present; this is the update and recording.
    aState.counters["update_and_record_ms"] =
        benchmark::Counter(mainThreadSeconds * 1000.0 / static_cast<double>(aState.iterations()));
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void WakeAndAwaitBothWorkers(benchmark::State& aState)
{
    RenderWorkers workers;
    workers.Start([] {}, [] {});
    for (auto _ : aState)
    {
        workers.WakeBoth();
        workers.WaitForBoth();
    }
    workers.Stop();
}
BENCHMARK(WakeAndAwaitBothWorkers)->Unit(benchmark::kMicrosecond);

// The same with the workers asleep when woken, as in a game frame (the previous wake is 16 ms
// back): the wake-up of both and the main thread's wait, without the workers' short watch.
void WakeAndAwaitSleepingWorkers(benchmark::State& aState)
{
    RenderWorkers workers;
    workers.Start([] {}, [] {});
    for (auto _ : aState)
    {
        aState.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        aState.ResumeTiming();
        workers.WakeBoth();
        workers.WaitForBoth();
    }
    workers.Stop();
}
BENCHMARK(WakeAndAwaitSleepingWorkers)->Unit(benchmark::kMicrosecond)->Iterations(2000);
} // namespace
