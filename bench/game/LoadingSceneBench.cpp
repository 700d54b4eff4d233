// The main thread's frames while a level of 5,000 objects builds on a pool worker behind its
// loading scene (the level scene's constructor and population with progress events), against the
// same frames of a loading scene with nothing to build. Counters in milliseconds: the mean, the
// 99th percentile and the longest frame ("mean_ms", "p99_ms", "max_ms"); the cost of the build to
// the main thread is the difference.

#include "support/EngineTestAccess.h"

#include "assets/LevelData.h"
#include "foundation/Event.h"
#include "foundation/ThreadPool.h"
#include "game/LevelScene.h"
#include "game/LoadingScene.h"
#include "gameplay/population/LevelPopulator.h"
#include "scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kLevelObjects = 5000;
constexpr int kBaselineFrames = 100;
constexpr float kFrame = 1.0f / 60.0f; // seconds

class BenchLevel : public LevelScene
{
public:
    BenchLevel()
    {
        SetName("BenchLevel");
        LevelData level;
        level.Name = "Bench";
        level.Objects.resize(kLevelObjects);
        for (int i = 0; i < kLevelObjects; ++i)
            level.Objects[static_cast<std::size_t>(i)].Name = "Prop" + std::to_string(i);
        Populate(level, nullptr, nullptr);
    }
};
Scene* MakeLevel()
{
    return new BenchLevel();
}

class BenchLoading : public LoadingScene
{
public:
    explicit BenchLoading(bool aBuild) : myBuild(aBuild) {}
    void OnPushed() override
    {
        LoadingScene::OnPushed();
        if (myBuild)
            LoadScene("BenchLevel");
    }

private:
    bool myBuild;
};

struct FrameTimes
{
    std::vector<double> mySeconds;

    template <typename F>
    void Measure(F&& aFrame)
    {
        const auto start = std::chrono::steady_clock::now();
        aFrame();
        mySeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    void Report(benchmark::State& aState)
    {
        if (mySeconds.empty())
            return;
        std::sort(mySeconds.begin(), mySeconds.end());
        double total = 0.0;
        for (double seconds : mySeconds)
            total += seconds;
        const std::size_t count = mySeconds.size();
        aState.counters["mean_ms"] = 1000.0 * total / static_cast<double>(count);
        aState.counters["p99_ms"] = 1000.0 * mySeconds[std::min(count - 1, count * 99 / 100)];
        aState.counters["max_ms"] = 1000.0 * mySeconds.back();
        aState.counters["frames"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    }
};

// The engine frame's scene part: the stack, then the global events.
void Frame(SceneManager& aManager)
{
    aManager.Update(kFrame);
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
}

struct BenchEngine
{
    BenchEngine()
    {
        EngineTestAccess::Publish(&myEngine);
        EngineTestAccess::SetThreadPool(myEngine, &myPool);
        LevelPopulator::Install();
    }
    ~BenchEngine()
    {
        Scene::SetLevelPopulator(nullptr);
        EngineTestAccess::Publish(nullptr);
    }
    CommonUtilities::ThreadPool myPool{1};
    Engine myEngine;
};

void LoadingFramesWithoutABuild(benchmark::State& aState)
{
    BenchEngine engine;
    SceneManager manager;
    EngineTestAccess::SetSceneManager(engine.myEngine, &manager);
    manager.Push(std::make_unique<Scene>(false));
    FrameTimes times;
    for (auto _ : aState)
    {
        // A loading scene with nothing to build leaves at its first update: pushed anew each
        // round, so every measured frame runs the loading scene's update.
        for (int frame = 0; frame < kBaselineFrames; ++frame)
        {
            aState.PauseTiming();
            manager.Push(std::make_unique<BenchLoading>(false));
            Frame(manager);
            aState.ResumeTiming();
            times.Measure([&] { Frame(manager); });
        }
    }
    times.Report(aState);
}
BENCHMARK(LoadingFramesWithoutABuild)->Unit(benchmark::kMillisecond);

// Each iteration: a loading scene builds the level and hands it over; its frames are measured
// until the level is on top, then the level is dropped outside the timing.
void LoadingFramesWhileALevelBuilds(benchmark::State& aState)
{
    BenchEngine engine;
    FrameTimes times;
    for (auto _ : aState)
    {
        aState.PauseTiming();
        auto manager = std::make_unique<SceneManager>();
        EngineTestAccess::SetSceneManager(engine.myEngine, manager.get());
        manager->RegisterScene("BenchLevel", &MakeLevel);
        manager->Push(std::make_unique<BenchLoading>(true));
        aState.ResumeTiming();

        while (manager->GetStackSize() == 0 ||
               manager->GetScene(manager->GetStackSize() - 1)->GetName() != "BenchLevel")
            times.Measure([&] { Frame(*manager); });

        aState.PauseTiming();
        manager.reset();
        EngineTestAccess::SetSceneManager(engine.myEngine, nullptr);
        aState.ResumeTiming();
    }
    times.Report(aState);
}
BENCHMARK(LoadingFramesWhileALevelBuilds)->Unit(benchmark::kMillisecond);
} // namespace
