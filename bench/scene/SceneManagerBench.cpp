// The scene manager's frames. A menu of 200 moving objects keeps updating while a level of 5,000
// objects builds on a pool worker, against the same frames with no build: the reported counters
// are the mean, the 99th percentile and the longest frame in milliseconds ("mean_ms", "p99_ms",
// "max_ms"), so the cost of the build to the main thread shows as the difference. And the manager's own cost per frame with
// three empty scenes that all update and nothing queued.

#include "foundation/ThreadPool.h"
#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr int kMenuObjects = 200;
constexpr int kLevelObjects = 5000;
// Frames measured per iteration without a build, about as many as one build lasts.
constexpr int kBaselineFrames = 100;

class Spinner : public Component
{
public:
    void Update(float aDeltaTime) override
    {
        myAngle += aDeltaTime;
        GetOwner()->GetTransform().SetPosition({myAngle, 0.0f, 0.0f});
    }

private:
    float myAngle = 0.0f;
};

class MenuScene : public Scene
{
public:
    MenuScene() : Scene(false)
    {
        SetName("Menu");
        for (int i = 0; i < kMenuObjects; ++i)
            GetGameObjectManager()->CreateGameObject("Button")->AddComponent<Spinner>();
    }
};

// What population does per object, short of assets: an object, a transform, a tag, a component.
class LevelScene : public Scene
{
public:
    LevelScene() : Scene(false)
    {
        SetName("Level");
        GameObjectManager* objects = GetGameObjectManager();
        for (int i = 0; i < kLevelObjects; ++i)
        {
            GameObject* object = objects->CreateGameObject(("Prop " + std::to_string(i)).c_str());
            object->GetTransform().SetPosition({static_cast<float>(i), 0.0f, static_cast<float>(i % 70)});
            objects->AddTag(object, (i % 10 == 0) ? "Lever" : "Prop");
            object->AddComponent<Spinner>();
        }
    }
};

Scene* MakeLevel()
{
    return new LevelScene();
}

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
    // The longest frame is at the mercy of the scheduler on a busy machine; the 99th percentile
    // shows what the build itself costs the main thread.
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

void MenuFramesWithoutABuild(benchmark::State& aState)
{
    SceneManager manager;
    manager.Push(std::make_unique<MenuScene>());
    manager.Update(0.016f);
    FrameTimes times;
    for (auto _ : aState)
    {
        for (int frame = 0; frame < kBaselineFrames; ++frame)
            times.Measure([&] { manager.Update(0.016f); });
    }
    times.Report(aState);
}
BENCHMARK(MenuFramesWithoutABuild)->Unit(benchmark::kMillisecond);

// Each iteration: a fresh request, the menu's frames until the level is handed over; the level
// is then dropped outside the timing.
void MenuFramesWhileALevelBuilds(benchmark::State& aState)
{
    CommonUtilities::ThreadPool pool(1);
    FrameTimes times;
    for (auto _ : aState)
    {
        aState.PauseTiming();
        auto manager = std::make_unique<SceneManager>();
        manager->RegisterScene("Level", &MakeLevel);
        manager->Push(std::make_unique<MenuScene>());
        manager->Update(0.016f);
        aState.ResumeTiming();

        manager->PushAsync(pool, "Level");
        while (manager->GetQueuedPushCount() == 0)
            times.Measure([&] { manager->Update(0.016f); });

        aState.PauseTiming();
        manager.reset();
        aState.ResumeTiming();
    }
    times.Report(aState);
}
BENCHMARK(MenuFramesWhileALevelBuilds)->Unit(benchmark::kMillisecond);

void ManagerFrameWithThreeEmptyScenes(benchmark::State& aState)
{
    class SeeThrough : public Scene
    {
    public:
        SeeThrough() : Scene(false) {}
        bool OnUpdate(float) override { return true; }
    };
    SceneManager manager;
    for (int i = 0; i < 3; ++i)
        manager.Push(std::make_unique<SeeThrough>());
    manager.Update(0.016f);
    for (auto _ : aState)
        benchmark::DoNotOptimize(manager.Update(0.016f));
}
BENCHMARK(ManagerFrameWithThreeEmptyScenes);
} // namespace
