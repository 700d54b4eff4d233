// Scene::Populate of a generated 5,000-object level on a pool worker, the registry warm (every
// model, material and graph the level names already loaded): the mixed level as a whole, then a
// level of each kind alone, each reporting the real time per object. The goal for a static-mesh
// object is 20 µs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsBenchSupport.h"
#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/LevelData.h"
#include "assets/ScriptGraphAsset.h"
#include "foundation/Event.h"
#include "foundation/ThreadPool.h"
#include "foundation/Timer.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "physics/PhysicsEngine.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/Scene.h"
#include "scripting/ScriptGraphSchema.h"
#include "support/EngineTestAccess.h"

namespace
{
// Number of model copies made from the cube. Mesh objects pick one by index modulo this count.
constexpr int ModelCount = 20;
// Number of material instances generated. Mesh objects pick one by index modulo this count.
constexpr int MaterialCount = 10;
constexpr std::size_t ObjectCount = 5000;

// Mixed interleaves the other four kinds by index. Every other value gives all 5,000 objects the
// same kind.
enum class Kind
{
    Mixed,
    StaticMesh,
    Collider,
    Light,
    Factory,
};

// An initialised engine, physics and the factories over a tree with twenty models; made once.
class World
{
public:
    // A function-local static, so the world is built on the first call, shared by all five
    // benchmarks and destroyed at program exit.
    static World& Get()
    {
        static World world;
        return world;
    }
    // False when the engine or physics failed to start. Run then skips instead of populating.
    bool IsReady() const { return myIsReady; }

private:
    World() : myTree("population")
    {
        myTree.CopyEngineShaders();
        myTree.CopySourceFiles("Materials");
        myTree.CopySourceFiles("Particles");
        myTree.CopyGenerated({"Textures", "Models", "Characters", "Graphs"});
        // Twenty distinct models: the cube under twenty names.
        const std::filesystem::path models =
            myTree.CacheFolder().parent_path().parent_path().parent_path() / "Assets" / "Models";
        // Overwriting lets repeated runs reuse the same twenty names without failing on existing
        // files.
        for (int i = 0; i < ModelCount; ++i)
            std::filesystem::copy_file(models / "SM_Cube.bm", models / ("SM_Bench_" + std::to_string(i) + ".bm"),
                                       std::filesystem::copy_options::overwrite_existing);
        // The asset types are registered through the lambda that ScanTree receives.
        GraphicsBench::BenchEngine::ScanTree([](AssetRegistry& aRegistry) {
            GraphicsBench::RegisterCharacterTypes(aRegistry);
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<ParticleEmitterAsset>(".json");
            aRegistry.RegisterAssetType<ScriptGraphAsset>(".graph");
        });
        ScriptGraphSchema::Get(false);
        myTree.OpenWindow(64u, 36u);
        // The && short-circuits, so physics is not initialised when the engine fails to start. The
        // wiring below still runs in either case.
        myIsReady = myTree.StartEngine() && myPhysics.Initialize();
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        EngineTestAccess::SetGameObjectFactoryRegistry(myEngine.Get(), &myFactories);
        RegisterGameObjectFactories(myFactories);
        LevelPopulator::Install();
        // Warm: everything the levels name stays loaded for the whole run.
        AssetRegistry& registry = *AssetRegistry::Get();
        // Holding these as shared_ptr<void> lets assets of different types share one vector.
        for (int i = 0; i < ModelCount; ++i)
            myWarm.push_back(registry.GetAsset<StaticModelAsset>("SM_Bench_" + std::to_string(i)));
        for (const char* name : {"SM_EN0_ElectricalField", "SM_EN0_ElectricalFieldNoGlow"})
            myWarm.push_back(registry.GetAsset<StaticModelAsset>(name));
        for (const char* name : {"SK_Pickup_01", "SK_Chest"})
            myWarm.push_back(registry.GetAsset<AnimatedModelAsset>(name));
        for (const char* name : {"A_Pickup_01_Idle", "A_Chest_PickedUp"})
            myWarm.push_back(registry.GetAsset<AnimationAsset>(name));
        for (const char* name : {"M_Chest", "M_Pickup1", "M_HazardForceField", "M_ElectricGlow"})
            myWarm.push_back(registry.GetAsset<MaterialAsset>(name));
    }

    // First member: it goes last.
    GraphicsBench::BenchEngine myTree;
    PhysicsEngine myPhysics;
    Timer myTimer;
    GameObjectFactoryRegistry myFactories;
    // Members are constructed in declaration order and destroyed in reverse, so this scoped engine
    // is torn down before the physics, timer and factories declared above it.
    TestSupport::ScopedEngine myEngine;
    std::vector<std::shared_ptr<void>> myWarm;
    bool myIsReady = false;
};

// Builds level data in memory: ten material instances and 5,000 objects placed 200 apart on a grid
// 70 wide. Every object gets components according to its kind.
LevelData Generate(Kind aKind)
{
    LevelData level;
    level.Name = "Bench";
    for (int i = 0; i < MaterialCount; ++i)
    {
        BinaryLevelMaterial material;
        // Even instances use M_DeferredDefault and odd ones M_Chest. The red tint grows from 0 to
        // 0.9 with the index.
        material.MasterMaterial = i % 2 == 0 ? "M_DeferredDefault" : "M_Chest";
        material.Tint = {0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f};
        level.Materials["MI_Bench_" + std::to_string(i)] = material;
    }
    const char* const factories[] = {"HazardFloor", "EventTrigger", "Chrystal", "Waypoint", "FinalPickup"};
    for (std::size_t i = 0; i < ObjectCount; ++i)
    {
        LevelObject object;
        object.Name = "Object " + std::to_string(i);
        // Elements 12 and 14 of the world matrix carry the x and z placement. Object 4,999 lands
        // in column 29, row 71.
        object.WorldMatrix[12] = 200.0f * static_cast<float>(i % 70);
        object.WorldMatrix[14] = 200.0f * static_cast<float>(i / 70);
        Kind kind = aKind;
        if (aKind == Kind::Mixed)
        {
            // 100 factory actors, 200 lights, 1,000 collider-only objects, the rest meshes.
            kind = i % 50 == 49   ? Kind::Factory
                   : i % 25 == 12 ? Kind::Light
                   : i % 5 == 3   ? Kind::Collider
                                  : Kind::StaticMesh;
        }
        // One 50-unit box description is shared by the mesh, collider and factory objects. Lights
        // get none.
        ComponentDesc box;
        box.Type = ComponentDescType::Box;
        box.Desc = BoxComponentDesc{{50.0f, 50.0f, 50.0f}};
        switch (kind)
        {
        case Kind::StaticMesh: {
            object.BodyType = 1;
            ComponentDesc mesh;
            mesh.Type = ComponentDescType::StaticMesh;
            // Object i uses model i mod 20 and material instance i mod 10; object 23 gets
            // SM_Bench_3 with MI_Bench_3.
            mesh.Desc = StaticMeshComponentDesc{"SM_Bench_" + std::to_string(i % ModelCount),
                                                {"MI_Bench_" + std::to_string(i % MaterialCount)}};
            object.Components = {mesh, box};
            break;
        }
        case Kind::Collider:
            object.BodyType = 1;
            object.Components = {box};
            break;
        case Kind::Light: {
            ComponentDesc light;
            light.Type = ComponentDescType::PointLight;
            light.Desc = PointLightComponentDesc{{1.0f, 0.9f, 0.8f}, 2.0f, 0.0f, 500.0f, 0.0f};
            object.Components = {light};
            break;
        }
        case Kind::Factory:
        case Kind::Mixed: {
            // The factory id changes every 50 objects and cycles through the five names. In the
            // mixed level, object 49 is HazardFloor and object 99 is EventTrigger.
            const std::string id = factories[(i / 50) % 5];
            object.FactoryId = id;
            object.ActorTags = {"Factory: " + id, "Event:BENCH", "Skill:AirKick", "Index_" + std::to_string(i)};
            object.Components = {box};
            break;
        }
        }
        level.Objects.push_back(std::move(object));
    }
    return level;
}

// The level is generated once, outside the timing. Each iteration creates an empty scene untimed,
// populates it on a pool worker while the caller waits, then destroys it and drains global events
// untimed.
void Run(benchmark::State& aState, Kind aKind)
{
    World& world = World::Get();
    if (!world.IsReady())
    {
        aState.SkipWithError("the engine did not initialise");
        return;
    }
    const LevelData level = Generate(aKind);
    // A single worker, so Populate always runs off the calling thread.
    CommonUtilities::ThreadPool pool(1);
    for (auto _ : aState)
    {
        aState.PauseTiming();
        auto scene = std::make_unique<Scene>();
        aState.ResumeTiming();
        // The lambda captures the scene and level by reference. This holds up because GetResult
        // blocks until the worker has finished.
        pool.AddTask([&] {
                scene->Populate(level, nullptr, nullptr);
                return true;
            })
            .GetResult();
        aState.PauseTiming();
        scene.reset();
        // Drains events queued during population or teardown, so they do not carry over into the
        // next iteration.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        aState.ResumeTiming();
    }
    // Reports the object count of the generated level, which is 5,000 for every kind.
    aState.counters["objects"] = static_cast<double>(level.Objects.size());
    // Seconds of real time per object, shown with its SI prefix (2.1us).
    aState.counters["per_object"] =
        benchmark::Counter(static_cast<double>(level.Objects.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PopulateMixedLevel(benchmark::State& aState)
{
    Run(aState, Kind::Mixed);
}
void BM_PopulateStaticMeshObjects(benchmark::State& aState)
{
    Run(aState, Kind::StaticMesh);
}
void BM_PopulateColliderObjects(benchmark::State& aState)
{
    Run(aState, Kind::Collider);
}
void BM_PopulateLightObjects(benchmark::State& aState)
{
    Run(aState, Kind::Light);
}
void BM_PopulateFactoryActors(benchmark::State& aState)
{
    Run(aState, Kind::Factory);
}
} // namespace

// Real time is used because the work runs on the pool worker. The calling thread's CPU time would
// miss it while it waits on the result.
BENCHMARK(BM_PopulateMixedLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PopulateStaticMeshObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PopulateColliderObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PopulateLightObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PopulateFactoryActors)->Unit(benchmark::kMillisecond)->UseRealTime();
