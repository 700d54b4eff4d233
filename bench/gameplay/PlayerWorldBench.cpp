// One frame of the player as the game makes it (its factory: animated mesh with its clips, animator,
// sound, capsule, controller, movement, kick visual, particles, shadow, after-images, script graph;
// the camera from its factory; the level layout's interface; the loopback mix) running along the
// player world's floor amid 5,000 static boxes. Reported as the median and 99th percentile of the
// frame's thread CPU time in microseconds ("median_us", "p99_us"); the goal is a median of at
// most 150 µs. The frame is the world's Step less the sound mix, which the game does not do on
// its frame.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlayerWorld.h"
#include "RunFolder.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"

namespace
{
double WorldThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

void BM_PlayerWorldFrame(benchmark::State& aState)
{
    if (!ToolSupport::EnterRunFolder())
    {
        aState.SkipWithError("no run folder (build/bin/Settings.json)");
        return;
    }
    PlayerWorld::Script script;
    script.mySeconds = 600.0f;
    // Running along −z, clear of the course's pieces, from the start.
    script.myInputs.push_back({0.9f, PlayerWorld::ScriptInput::Kind::Key, 7 /* SDL_SCANCODE_D */, true, 0.0f});
    PlayerWorld::World world;
    std::string error;
    if (!world.Start(script, error))
    {
        aState.SkipWithError(error.c_str());
        return;
    }
    Scene& scene = world.GetScene();
    // 5,000 boxes on a grid beside the lane (x from 300 on), none in the player's way.
    for (int i = 0; i < 5000; ++i)
    {
        GameObject* box = scene.GetGameObjectManager()->CreateGameObject("Box");
        box->GetTransform().SetPosition(static_cast<float>(i % 50) * 300.0f + 300.0f, 50.0f,
                                        -static_cast<float>(i / 50) * 300.0f);
        box->AddComponent<RigidStaticComponent>();
        box->AddComponent<BoxColliderComponent>()->SetHalfExtents({50.0f, 50.0f, 50.0f});
    }
    for (int i = 0; i < 120; ++i)
        world.Step(); // dropped in, running

    std::vector<double> microseconds;
    int frames = 0;
    for (auto _ : aState)
    {
        const double begin = WorldThreadMicroseconds();
        world.Step(false);
        microseconds.push_back(WorldThreadMicroseconds() - begin);
        // Back to the start of the lane before it runs out.
        if (++frames % 1000 == 0)
            world.GetPlayer()->GetTransform().SetPosition(0.0f, 0.0f, 0.0f);
    }
    std::sort(microseconds.begin(), microseconds.end());
    if (!microseconds.empty())
    {
        const auto at = [&](double aFraction) {
            return microseconds[std::min(microseconds.size() - 1,
                                         static_cast<std::size_t>(aFraction * microseconds.size()))];
        };
        aState.counters["median_us"] = at(0.5);
        aState.counters["p99_us"] = at(0.99);
    }
    const auto velocity = world.GetCapsule()->GetVelocity();
    aState.counters["speed_cm_s"] = std::hypot(velocity.x, velocity.z);
}
} // namespace

BENCHMARK(BM_PlayerWorldFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
