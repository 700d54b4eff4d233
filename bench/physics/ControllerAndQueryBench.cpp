// The character controller's move on a course, and ray casts and sweeps among 5,000 static boxes.

#include "physics/CapsuleController.h"
#include "physics/PhysicsEngine.h"
#include "physics/QueryHit.h"
#include "physics/RigidDynamic.h"
#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "physics/Shape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using CommonUtilities::Vector3f;

// The move's elapsed time and the conversion from speed to per-step displacement both use this
// fixed 1/30 s.
constexpr float Dt = 1.0f / 30.0f;

// Owns one scene and everything created in it; the destructor releases the player, then the
// actors, then their shapes, and the scene last.
class World
{
public:
    // The engine is initialised before the scene is created from it.
    World()
    {
        myEngine.Initialize();
        physics::SceneDesc desc;
        desc.name = "Physics Scene";
        myEngine.CreateScene(myScene, desc);
    }
    ~World()
    {
        physics::Object::Release(&myPlayer);
        for (physics::RigidActor*& actor : myActors)
            physics::Object::Release(&actor);
        for (physics::Shape*& shape : myShapes)
            physics::Object::Release(&shape);
        physics::Object::Release(&myScene);
    }

    // Each call makes a new shape, never shared, and records it so the destructor releases it.
    physics::Shape* Box(const Vector3f& aHalfExtents)
    {
        physics::ShapeDesc desc;
        desc.material = myEngine.GetDefaultMaterial();
        desc.geometry = physics::Geometry::Box(aHalfExtents);
        physics::Shape* shape = nullptr;
        myEngine.CreateShape(shape, desc);
        myShapes.push_back(shape);
        return shape;
    }
    // Each block is a static body with its own box shape, recorded for release.
    void Block(const Vector3f& aCentre, const Vector3f& aHalfExtents, const Quaternion& aRotation = Quaternion())
    {
        physics::RigidStaticDesc desc;
        desc.position = aCentre;
        desc.rotation = aRotation;
        physics::RigidStatic* block = nullptr;
        myScene->CreateRigidStatic(block, desc);
        block->AttachShape(Box(aHalfExtents));
        myActors.push_back(block);
    }
    physics::RigidDynamic* Kinematic(const Vector3f& aCentre, const Vector3f& aHalfExtents)
    {
        physics::RigidDynamicDesc desc;
        desc.rigidBodyFlags = physics::RigidBodyFlags::Kinematic;
        desc.position = aCentre;
        physics::RigidDynamic* body = nullptr;
        myScene->CreateRigidDynamic(body, desc);
        body->AttachShape(Box(aHalfExtents));
        myActors.push_back(body);
        return body;
    }
    // The capsule shape created along with the controller is recorded in myShapes so it is
    // released with the others.
    physics::CapsuleController* Player(const Vector3f& aCentre)
    {
        physics::CapsuleControllerDesc desc;
        desc.material = myEngine.GetDefaultMaterial();
        physics::Shape* capsule = nullptr;
        myScene->CreateCapsuleController(myPlayer, capsule, desc);
        myShapes.push_back(capsule);
        myPlayer->SetPosition(aCentre);
        return myPlayer;
    }

    PhysicsEngine myEngine;
    physics::Scene* myScene = nullptr;
    physics::CapsuleController* myPlayer = nullptr;
    std::vector<physics::RigidActor*> myActors;
    std::vector<physics::Shape*> myShapes;
};

// Back and forth over an 8 cm step, a 30° ramp and a moving platform, with gravity.
void BM_ControllerMove(benchmark::State& aState)
{
    World world;
    // The floor is 4,000 wide along x, with its top at y = 0 (centre −50, half-height 50).
    world.Block({1000.0f, -50.0f, 0.0f}, {2000.0f, 50.0f, 1000.0f});
    // The step spans x 200 to 400 and is 8 high (centre 4, half-height 4).
    world.Block({300.0f, 4.0f, 0.0f}, {100.0f, 4.0f, 300.0f});
    const float angle = std::numbers::pi_v<float> / 6.0f;
    // The centre is chosen so the slab's upper face starts at the floor at x = 600 and rises 400 ×
    // sin 30° = 200 by x ≈ 946.
    world.Block({600.0f + 200.0f * std::cos(angle) + 10.0f * std::sin(angle),
                 200.0f * std::sin(angle) - 10.0f * std::cos(angle), 0.0f},
                {200.0f, 10.0f, 300.0f}, Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, angle));
    // The platform's top is at y = 20, and it is moved only through kinematic targets in the loop.
    physics::RigidDynamic* platform = world.Kinematic({1400.0f, 10.0f, 0.0f}, {150.0f, 10.0f, 150.0f});
    physics::CapsuleController* player = world.Player({0.0f, 65.2f, 0.0f});

    std::vector<double> micros;
    // 65,536 slots is more than the 3,000 iterations set below, so push_back never reallocates
    // inside the timed region.
    micros.reserve(1 << 16);
    float fall = 0.0f;
    int step = 0;
    for (auto _ : aState)
    {
        const float time = step * Dt;
        // The direction flips every 6 s: at 30 steps per second, steps 0–179 move +x and steps
        // 180–359 move −x.
        const float direction = std::fmod(time, 12.0f) < 6.0f ? 1.0f : -1.0f;
        // Standing on ground resets the fall speed, so gravity builds up only while airborne.
        if (player->GetCollisionFlags() & physics::ControllerCollisionFlags::Down)
            fall = 0.0f;
        // The fall speed drops by about 65.5 per airborne step, reaching about −196 after three
        // steps.
        fall -= 1964.0f * Dt;
        const auto start = std::chrono::steady_clock::now();
        // Velocity times Dt gives this step's displacement: a full-speed walk moves 300 / 30 = 10
        // along x.
        player->Move(Vector3f(300.0f * direction, fall, 0.0f) * Dt, 0.001f, Dt);
        // Only the Move call is sampled for the median and p99; the platform update, scene step
        // and event dispatch below run with the benchmark timer paused.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        aState.PauseTiming();
        platform->SetKinematicTarget({1400.0f + 100.0f * std::sin(time), 0.0f, 0.0f});
        world.myScene->Step();
        player->DispatchEvents();
        ++step;
        aState.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty())
    {
        // With 3,000 samples, the median is element 1,500 and the p99 is element min(2,999, 2,970)
        // = 2,970 of the sorted list.
        aState.counters["median_us"] = micros[micros.size() / 2];
        aState.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

// 5,000 static 40 cm boxes on a 100 × 50 grid, 100 cm apart.
class BoxField
{
public:
    // Box centres run from x 0 to 9,900 and z 0 to 4,900 at y = 20, so each 40-high box rests on y
    // = 0.
    BoxField()
    {
        for (int x = 0; x < 100; ++x)
            for (int z = 0; z < 50; ++z)
                myWorld.Block({x * 100.0f, 20.0f, z * 100.0f}, {20.0f, 20.0f, 20.0f});
    }
    World myWorld;
};

void BM_RaycastAmong5000Boxes(benchmark::State& aState)
{
    BoxField field;
    physics::QueryHit hit;
    int i = 0;
    for (auto _ : aState)
    {
        // z cycles through the 50 rows: iteration 49 uses z = 4,900 and iteration 50 returns to 0;
        // the +5 offset stays within the boxes' ±20 half-extent.
        const float z = static_cast<float>((i++ % 50) * 100);
        // 10 m rays, as the game's camera and probes cast, from a random-ish row.
        benchmark::DoNotOptimize(field.myWorld.myScene->Raycast({-100.0f, 20.0f, z + 5.0f}, {1.0f, 0.0f, 0.0f}, 1000.0f,
                                                                &hit, 0xFFFFFFFFu, physics::LayerFilter));
    }
}

void BM_SweepTenHitsAmong5000Boxes(benchmark::State& aState)
{
    BoxField field;
    physics::QueryHit hits[10];
    int i = 0;
    unsigned int total = 0;
    for (auto _ : aState)
    {
        const float z = static_cast<float>((i++ % 50) * 100);
        // A radius-10 sphere swept 1,050 from x = −100 reaches x = 950, passing all ten boxes of
        // its row (x 0 to 900), which matches the ten-hit buffer.
        total += field.myWorld.myScene->Sweep(physics::Geometry::Sphere(10.0f), {-100.0f, 20.0f, z}, Quaternion(),
                                              {1.0f, 0.0f, 0.0f}, 1050.0f, hits, 10, 0xFFFFFFFFu, false,
                                              physics::LayerFilter);
    }
    // Average hits per sweep; the max with 1 avoids dividing by zero when no iteration ran.
    aState.counters["hits_per_sweep"] =
        static_cast<double>(total) / static_cast<double>(std::max<std::int64_t>(aState.iterations(), 1));
}
} // namespace

// 3,000 fixed iterations is 100 s of simulated time, about eight 12-second back-and-forth cycles.
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_RaycastAmong5000Boxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepTenHitsAmong5000Boxes)->Unit(benchmark::kMicrosecond);
