// One frame of the player running on a course amid 5,000 static boxes: the input latch, the
// scene update (capsule, controller, movement, animator, camera) and the physics step it owes,
// at 60 frames a second with the stick held. Reported as the median and 99th percentile of the
// frame's thread CPU time in microseconds ("median_us", "p99_us"); the goal is a median of at
// most 150 µs.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/InputMapAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/Timer.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "physics/PhysicsEngine.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

namespace
{
using CommonUtilities::Vector3f;

// Reads the CPU time consumed by the calling thread only, in microseconds. Time spent waiting or
// descheduled, and work done on other threads, is not counted.
double PlayerThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are combined into microseconds: 2 s plus 500,000 ns gives 2,000,500.
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// Creates one static obstacle: a game object at the given centre with a static rigid body and a
// box collider of the given half extents.
GameObject* PlayerBenchBox(Scene& aScene, const Vector3f& aCentre, const Vector3f& aHalfExtents)
{
    GameObject* object = aScene.GetGameObjectManager()->CreateGameObject("Box");
    object->GetTransform().SetPosition(aCentre);
    object->AddComponent<RigidStaticComponent>();
    object->AddComponent<BoxColliderComponent>()->SetHalfExtents(aHalfExtents);
    return object;
}

void BM_PlayerFrame(benchmark::State& aState)
{
    const float dt = 1.0f / 60.0f;
    PhysicsEngine physics;
    // If physics fails to start, the benchmark skips before anything has been published or
    // created.
    if (!physics.Initialize())
    {
        aState.SkipWithError("the physics engine could not be started");
        return;
    }
    Timer timer;
    timer.SetMaxDeltaTime(0.5f);
    Engine engine;
    EngineTestAccess::SetTimer(engine, &timer);
    EngineTestAccess::SetPhysicsEngine(engine, &physics);
    // The timer and physics are attached before the engine is published. Both exits of this
    // function unpublish it again.
    EngineTestAccess::Publish(&engine);
    InputSystem* input = InputSystem::Create();
    auto map = std::make_shared<InputMapAsset>();
    map->myName = "INPUT_Game";
    if (!map->Load(std::filesystem::path(VIMO_ASSETS_DIR) / "Input" / "INPUT_Game.jsonc") ||
        !input->AddInputMap("INPUT_Game", map))
    {
        // The failure path undoes the two earlier global steps: the input system is destroyed and
        // the engine is unpublished.
        InputSystem::Destroy();
        EngineTestAccess::Publish(nullptr);
        aState.SkipWithError("the input map could not be loaded");
        return;
    }
    PlayerSettingsAsset settings;
    // The load result is not checked here. The settings are applied later only if GetSettings
    // returns something.
    settings.Load(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Settings" / "PSET_PlayerSettings.json");

    {
        // The scene lives in its own block, so it and its objects are destroyed before the input
        // system is torn down and the engine is unpublished.
        Scene scene;
        scene.SetName("PlayerBench");
        // Floor box: centre y = -50 with half height 50, so its top lies at y = 0. It spans
        // ±20,000 in x and z.
        PlayerBenchBox(scene, {0.0f, -50.0f, 0.0f}, {20000.0f, 50.0f, 20000.0f});
        // 5,000 boxes on a grid, none on the player's lane along z = 0.
        for (int i = 0; i < 5000; ++i)
        {
            // i mod 100 gives 100 columns, 300 apart, from x = -15,000 to 14,700. Row i/100 + 1
            // sets |z| from 300 to 15,000, with odd i on +z and even i on -z. The nearest box
            // faces are therefore at |z| = 250.
            const float x = static_cast<float>(i % 100) * 300.0f - 15000.0f;
            const float z = static_cast<float>(i / 100 + 1) * 300.0f * ((i % 2) ? 1.0f : -1.0f);
            PlayerBenchBox(scene, {x, 50.0f, z}, {50.0f, 50.0f, 50.0f});
        }
        GameObject* camera = scene.GetGameObjectManager()->CreateGameObject("Camera");
        camera->AddTag("Camera");
        camera->AddComponent<GameCameraControllerComponent>();

        GameObject* player = scene.GetGameObjectManager()->CreateGameObject("Player");
        player->AddTag("Player");
        // The player starts near the -x end of the 30,000-wide box field, on the lane at z = 0.
        player->GetTransform().SetPosition(-14000.0f, 0.0f, 0.0f);
        auto* capsule = player->AddComponent<CapsuleControllerComponent>();
        capsule->SetLayer(2);
        capsule->SetHeight(80.0f);
        capsule->SetRadius(25.0f);
        capsule->SetOffset({0.0f, 65.0f, 0.0f});
        auto* controller = player->AddComponent<PlayerControllerComponent>();
        player->AddComponent<PlayerMovementComponent>();
        player->AddComponent<AnimatorComponent>();

        // A synthetic clock drives the frames instead of the wall clock. It starts at the timer's
        // start ticks and advances dt × 1e9 rounded per frame, which is 16,666,667 for 1/60 s.
        std::int64_t now = timer.GetStartTicks();
        auto frame = [&]() {
            input->Update();
            now += static_cast<std::int64_t>(static_cast<double>(dt) * 1e9 + 0.5);
            timer.UpdateAt(now);
            scene.Update(dt);
        };
        // One frame runs before the settings are applied, so the controller has been through an
        // update first.
        frame();
        if (settings.GetSettings())
            controller->ApplySettings(*settings.GetSettings());
        // Ninety frames at 1/60 s is 1.5 simulated seconds for the player to settle on the floor.
        for (int i = 0; i < 90; ++i)
            frame(); // dropped in and standing
        // A synthetic key-down for D. No key-up is ever sent, so the key stays held through every
        // timed frame.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.scancode = SDL_SCANCODE_D;
        input->HandleSDLEvent(key);

        std::vector<double> microseconds;
        int frames = 0;
        for (auto _ : aState)
        {
            // Only this thread's CPU time across the frame is sampled, once per iteration.
            const double begin = PlayerThreadMicroseconds();
            frame();
            microseconds.push_back(PlayerThreadMicroseconds() - begin);
            // Back to the start of the lane before it runs out.
            if (++frames % 3000 == 0)
                player->GetTransform().SetPosition(-14000.0f, 0.0f, 0.0f);
        }
        // Sorting lets the percentiles be read straight off by index.
        std::sort(microseconds.begin(), microseconds.end());
        if (!microseconds.empty())
        {
            // The index is floor(fraction × count), clamped to the last element. With 3,000
            // samples the median is element 1,500 and the 99th percentile element 2,970.
            const auto at = [&](double aFraction) {
                return microseconds[std::min(microseconds.size() - 1,
                                             static_cast<std::size_t>(aFraction * microseconds.size()))];
            };
            aState.counters["median_us"] = at(0.5);
            aState.counters["p99_us"] = at(0.99);
        }
        // Horizontal speed only: the hypotenuse of the capsule velocity's x and z, ignoring y.
        aState.counters["speed_cm_s"] = std::hypot(capsule->GetVelocity().x, capsule->GetVelocity().z);
    }
    InputSystem::Destroy();
    EngineTestAccess::Publish(nullptr);
}
} // namespace

// A fixed 3,000 iterations gives 3,000 samples, or 50 simulated seconds at 1/60 s per frame.
BENCHMARK(BM_PlayerFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
