// The shadows list of a large scene: 1,000 static meshes (50 groups of 20 instances, two deferred
// materials; nine in ten marked static), 20 animated meshes and 16 shadow-casting lights in view
// (one directional, eight point, seven spot). Recording is timed on the CPU with every static map
// already valid, as in any frame after the first; the replay of that list on llvmpipe is timed
// apart (its GPU work waited for).

#include "GraphicsBenchSupport.h"
#include "SampleScene.h"

#include "assets/AssetRegistry.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/Camera.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GraphicsCommandList.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using GraphicsBench::Place;

// Builds the engine, the content, 1,000 cubes, 20 animated dummies and 16 lights once, then
// records and runs one shadows frame. Both benchmarks share the instance through Scene().
class ShadowScene
{
public:
    static constexpr unsigned Width = 640;
    static constexpr unsigned Height = 360;

    // The camera is given Height/Width as its aspect: 360/640 = 0.5625.
    ShadowScene()
        : myEngine("lighting"), myCamera(90.0f, 10.0f, 10000.0f, static_cast<float>(Height) / static_cast<float>(Width))
    {
        myEngine.CopyEngineShaders();
        myEngine.CopyGenerated({"Textures", "Models", "Characters"});
        // The registry is scanned before the engine starts; the asset lookups below use it.
        AssetRegistry& registry = GraphicsBench::BenchEngine::ScanTree(GraphicsBench::RegisterCharacterTypes);
        myEngine.OpenWindow(Width, Height);
        myIsReady = myEngine.StartEngine();
        GraphicsEngine* engine = GraphicsEngine::Get();
        const auto cube = registry.GetAsset<StaticModelAsset>("SM_Cube");
        const auto dummy = registry.GetAsset<AnimatedModelAsset>("SK_TestDummy");
        // Fails if the engine did not start or either asset or the dummy's resource is missing.
        // The early return leaves the lists empty, and both benchmarks then skip.
        myIsReady = myIsReady && cube && dummy && dummy->myResource;
        if (!myIsReady)
            return;

        myMaterials[0] = SampleScene::MakeMaterial(*engine, "M_BenchDeferredA", 1, {1.0f, 0.5f, 0.5f, 1.0f});
        myMaterials[1] = SampleScene::MakeMaterial(*engine, "M_BenchDeferredB", 1, {0.5f, 0.5f, 1.0f, 1.0f});
        // A 40 × 25 grid of cubes, one metre apart, in front of the camera.
        for (int i = 0; i < 1000; ++i)
        {
            MeshInstance instance;
            // Columns are centred on x = 0: i = 41 gives x = 1·100 − 1950 = −1850, and z = 1·100 +
            // 200 = 300.
            const float x = static_cast<float>(i % 40) * 100.0f - 1950.0f;
            const float z = static_cast<float>(i / 40) * 100.0f + 200.0f;
            instance.SetModel(cube, Place({x, 25.0f, z}, 50.0f));
            // (i / 20) % 2 switches material every 20 cubes: 0–19 take A, 20–39 take B, making 50
            // groups.
            instance.SetMaterial(0, myMaterials[(i / 20) % 2]);
            // Cubes 0, 10, 20… stay dynamic, so 900 of the 1,000 are static.
            instance.SetStatic(i % 10 != 0);
            myMeshes.push_back(instance);
        }
        // One pose buffer shared by all 20 animated instances.
        myPose = std::make_shared<AnimationBuffer>();
        for (int i = 0; i < 20; ++i)
        {
            AnimatedMeshInstance instance;
            // Dummies span x from −1425 to 1425, 150 apart.
            instance.SetModel(dummy, myPose, Place({static_cast<float>(i) * 150.0f - 1425.0f, 0.0f, 150.0f}, 1.0f));
            myAnimatedMeshes.push_back(instance);
        }
        // The camera sits 900 up and 600 back, looking at the point 1000 ahead on z.
        myCamera.SetTransform(Matrix4x4<float>::CreateLookAt({0.0f, 900.0f, -600.0f}, {0.0f, 0.0f, 1000.0f}));

        // Exactly 1 + 8 + 7 lights. The span in myLists is taken after the last push, so the
        // vector must not grow after that.
        myLights.reserve(16);
        LightInstance sun;
        const Matrix4x4<float> sunOwner =
            Matrix4x4<float>::CreateLookAt({0.0f, 2000.0f, 1000.0f}, {0.0f, 0.0f, 1400.0f});
        sun.InitDirectional(sunOwner.GetForward(), sunOwner.GetTranslation(), sunOwner, {1, 1, 1}, 1.0f, 1.0f, 4000.0f,
                            4000, 4000);
        myLights.push_back(sun);
        for (int i = 0; i < 8; ++i)
        {
            LightInstance point;
            // Point lights span x from −1400 to 1400, 400 apart, at height 150.
            point.InitPoint({static_cast<float>(i) * 400.0f - 1400.0f, 150.0f, 900.0f}, {1, 1, 1}, 1.0f, 500.0f);
            myLights.push_back(point);
        }
        for (int i = 0; i < 7; ++i)
        {
            LightInstance spot;
            // Spot lights span x from −1350 to 1350, 450 apart, at height 500.
            const Vector3<float> position(static_cast<float>(i) * 450.0f - 1350.0f, 500.0f, 1600.0f);
            const Matrix4x4<float> owner =
                Matrix4x4<float>::CreateLookAt(position, position + Vector3<float>(0.0f, -1.0f, 0.2f));
            spot.InitSpot(owner.GetForward(), position, owner, {1, 1, 1}, 1.0f, 0.4f, 0.5f, 1000.0f, 1.0f);
            myLights.push_back(spot);
        }
        for (LightInstance& light : myLights)
            light.SetCastShadows(true);

        // The lists point into this object's members, so the meshes, lights and camera must stay
        // put while the lists are used.
        myLists.myCamera = &myCamera;
        myLists.myMeshInstances = {myMeshes.data(), myMeshes.size()};
        myLists.myAnimatedMeshInstances = {myAnimatedMeshes.data(), myAnimatedMeshes.size()};
        myLists.myLights = {myLights.data(), myLights.size()};

        // The objects list once, so the lights have a geometry buffer; then one shadows frame
        // that draws every static map.
        GraphicsCommandList objects;
        engine->CreateGraphicsCommandList("Objects CommandList", objects);
        engine->PrepareFrameCommandList(objects);
        FrameRecorder::RecordObjects(*engine, objects, myLists, 1.0f, 1.0f / 60.0f);
        engine->ExecuteCommandList(objects);
        myList = std::make_unique<GraphicsCommandList>();
        engine->CreateGraphicsCommandList("Shadows CommandList", *myList);
        // myList must exist before Record; executing this first recording draws the static maps.
        Record();
        engine->ExecuteCommandList(*myList);
    }

    ~ShadowScene()
    {
        // The list holds GPU objects: it goes before the engine that made them.
        myList.reset();
        // Instances, lights and materials are released here, while myEngine, destroyed after the
        // body and the later members, still exists.
        myMeshes.clear();
        myAnimatedMeshes.clear();
        myLights.clear();
        myMaterials = {};
    }

    bool IsReady() const { return myIsReady; }

    void Record()
    {
        // Resetting before preparing makes every timed recording start from an empty list.
        myList->Reset();
        GraphicsEngine::Get()->PrepareCommandList(*myList);
        FrameRecorder::RecordShadows(*GraphicsEngine::Get(), *myList, myLists, 1.0f, 1.0f / 60.0f);
    }

    void Replay()
    {
        GraphicsEngine::Get()->ExecuteCommandList(*myList);
        // glFinish waits for the GPU work, so the replay time includes it.
        glFinish();
    }

    std::size_t CountDraws() const { return GraphicsBench::CountDraws(*myList); }

private:
    // First member: it goes last, after everything made on its engine.
    GraphicsBench::BenchEngine myEngine;
    bool myIsReady = false;
    Camera myCamera;
    std::array<std::shared_ptr<Material>, 2> myMaterials;
    std::vector<MeshInstance> myMeshes;
    std::vector<AnimatedMeshInstance> myAnimatedMeshes;
    std::shared_ptr<AnimationBuffer> myPose;
    std::vector<LightInstance> myLights;
    FrameRenderLists myLists;
    std::unique_ptr<GraphicsCommandList> myList;
};

// A function-local static: built on the first benchmark's call, shared by the second, destroyed at
// exit.
ShadowScene& Scene()
{
    static ShadowScene scene;
    return scene;
}

void BM_RecordShadowsList(benchmark::State& aState)
{
    ShadowScene& scene = Scene();
    if (!scene.IsReady())
    {
        aState.SkipWithError("the engine or the scene's content did not load (build the content target)");
        return;
    }
    for (auto _ : aState)
        scene.Record();
    // Counted after the loop, from the last recording.
    aState.counters["draws"] = static_cast<double>(scene.CountDraws());
}
BENCHMARK(BM_RecordShadowsList)->Unit(benchmark::kMillisecond);

void BM_ReplayShadowsList(benchmark::State& aState)
{
    ShadowScene& scene = Scene();
    if (!scene.IsReady())
    {
        aState.SkipWithError("the engine or the scene's content did not load (build the content target)");
        return;
    }
    // Records once before timing, so the replays run a freshly recorded list.
    scene.Record();
    for (auto _ : aState)
        scene.Replay();
    aState.counters["draws"] = static_cast<double>(scene.CountDraws());
}
BENCHMARK(BM_ReplayShadowsList)->Unit(benchmark::kMillisecond);
} // namespace

// Supplies main for the benchmark binary.
BENCHMARK_MAIN();
