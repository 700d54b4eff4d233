// Ten watchers chasing a circling player across a generated 20,000-triangle nav mesh at the
// game's tuning: the gameplay CPU time of a frame (tree ticks, path plans, sight tests, turning
// and ground following), as the median and the 99th percentile in milliseconds. Goal: median
// at most 1 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "assets/EnemySettingsAsset.h"
#include "assets/NavMeshBuilder.h"
#include "foundation/Timer.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"
#include "scene/NavMeshComponent.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

namespace
{
using CommonUtilities::Vector3f;

constexpr int Cells = 100;         // per side: 2 x 100 x 100 = 20,000 triangles
constexpr float CellSize = 100.0f; // cm
constexpr int WatcherCount = 10;
constexpr float FrameTime = 1.0f / 60.0f; // s

EnemySettingsData GameSettings()
{
    EnemySettingsData settings;
    settings.myWalkSpeed = 180.0f;
    settings.myRunSpeed = 420.0f;
    settings.myRotatingSpeed = 3.0f;
    settings.myDetectionRange = 1400.0f;
    settings.myDetectionAngle = 100.0f;
    settings.myBehindDetectionRange = 250.0f;
    settings.myDeAggroRange = 2200.0f;
    settings.myShootRange = 1100.0f;
    settings.myShootInterval = 1.6f;
    settings.myProjectileSpeed = 1500.0f;
    settings.myIdleTime = 2.5f;
    return settings;
}

std::shared_ptr<NavMeshAsset> GridNavMesh()
{
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (int row = 0; row <= Cells; ++row)
        for (int column = 0; column <= Cells; ++column)
            vertices.push_back({float(column) * CellSize, 0.0f, float(row) * CellSize});
    auto vertex = [](int aColumn, int aRow) { return static_cast<std::uint32_t>(aRow * (Cells + 1) + aColumn); };
    for (int row = 0; row < Cells; ++row)
        for (int column = 0; column < Cells; ++column)
        {
            triangles.push_back({vertex(column, row), vertex(column + 1, row), vertex(column + 1, row + 1)});
            triangles.push_back({vertex(column, row), vertex(column + 1, row + 1), vertex(column, row + 1)});
        }
    auto asset = std::make_shared<NavMeshAsset>();
    asset->myResource = NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
    return asset;
}

void BM_TenWatchersChasing(benchmark::State& aState)
{
    TestSupport::ScopedEngine engine;
    Timer timer;
    EngineTestAccess::SetTimer(engine.Get(), &timer);
    std::int64_t now = timer.GetStartTicks();

    // No physics world: every sight ray is clear, so the watchers keep chasing.
    Scene scene(false);
    GameObjectManager& objects = *scene.GetGameObjectManager();
    objects.CreateGameObject("NavMesh")->AddComponent<NavMeshComponent>()->SetNavMesh(GridNavMesh());
    const Vector3f centre(5000.0f, 0.0f, 5000.0f);
    GameObject* player = objects.CreateGameObject("Player");
    player->AddTag("Player");
    player->GetTransform().SetPosition(centre);
    std::vector<EnemyControllerComponent*> watchers;
    for (int i = 0; i < WatcherCount; ++i)
    {
        const float angle = 6.2831855f * float(i) / float(WatcherCount);
        GameObject* object = objects.CreateGameObject("PatrollingWatcher");
        object->GetTransform().SetPosition(centre + Vector3f(std::cos(angle), 0.0f, std::sin(angle)) * 1300.0f);
        object->GetTransform().LookInDirection(Vector3f(-std::cos(angle), 0.0f, -std::sin(angle)), {0.0f, 1.0f, 0.0f});
        auto* watcher = object->AddComponent<EnemyControllerComponent>();
        watcher->SetPatrolMode(1);
        watchers.push_back(watcher);
    }
    auto frame = [&](float aSeconds) {
        now += static_cast<std::int64_t>(static_cast<double>(FrameTime) * 1e9 + 0.5);
        timer.UpdateAt(now);
        // The player circles 1500 cm around the centre at 400 cm/s, outrunning the chase.
        const float turn = aSeconds * 400.0f / 1500.0f;
        player->GetTransform().SetPosition(centre + Vector3f(std::cos(turn), 0.0f, std::sin(turn)) * 1500.0f);
        objects.Update(FrameTime);
    };
    frame(0.0f);
    for (EnemyControllerComponent* watcher : watchers)
    {
        watcher->ApplySettings(GameSettings());
        watcher->SetAggressive(true);
    }

    std::vector<double> milliseconds;
    float seconds = 0.0f;
    std::int64_t chasingFrames = 0;
    int frameIndex = 0;
    for (auto _ : aState)
    {
        // Without animated meshes, every 15th frame (four a second) stands in for the clip's fire event.
        ++frameIndex;
        for (EnemyControllerComponent* watcher : watchers)
            if (frameIndex % 15 == 0 && watcher->GetCurrentState() == EntityStateType::Shooting)
                watcher->SetFirePending(true);
        seconds += FrameTime;
        const auto start = std::chrono::steady_clock::now();
        frame(seconds);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (EnemyControllerComponent* watcher : watchers)
            chasingFrames += watcher->GetCurrentState() == EntityStateType::Running ? 1 : 0;
        // The balls fly on without a world to hit; they are not what is measured.
        aState.PauseTiming();
        for (GameObject* ball : std::vector<GameObject*>(objects.FindGameObjectsWithTag("EnemyProjectile")))
            ball->Destroy();
        aState.ResumeTiming();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const std::size_t count = milliseconds.size();
    aState.counters["median_ms"] = milliseconds[count / 2];
    aState.counters["p99_ms"] = milliseconds[std::min(count - 1, count * 99 / 100)];
    // The share of watcher frames spent running after the player.
    aState.counters["chasing_share"] = double(chasingFrames) / double(count * WatcherCount);
}
BENCHMARK(BM_TenWatchersChasing)->Iterations(1200)->Unit(benchmark::kMillisecond);
} // namespace
