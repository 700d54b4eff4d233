// The objects list of a large frame: 1,000 static meshes (50 models × 20 instances, two deferred
// materials), 20 animated meshes and 16 shadow-casting lights, on a 1280×720 offscreen window.
// Recording is timed on a worker thread as the engine runs it; the draw calls it issues are
// counted (batching joins a model's 20 instances); the replay on llvmpipe is timed apart.
// BM_RecordObjectsListAtScale records level-sized lists (1,000 / 4,000 / 16,000 static meshes,
// 32 per model) in one run, so the growth from the smallest to the largest reads off directly.
// BM_ReplayFrameClears replays the sixteen clears that start every frame, alone: filled by
// llvmpipe's rasterizer threads, a frame's worth takes a few milliseconds; filled texture by
// texture on the GL thread (a texture clear) it took a tenth of the main menu's frame. Since
// clears wait for their target's next use, it carries them out as Present would.
// BM_ReplayFrame replays the whole frame of that scene: the objects, shadows and main lists (the
// post chain with fog, bloom, tone mapping and FXAA), what Present carries out, waited for; the
// clears folded into the draws that follow them and the depth copied by a draw show here.

#include "GraphicsBenchSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/Camera.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiCommand.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using CommonUtilities::Matrix4x4;
using GraphicsBench::CountDraws;
using GraphicsBench::Place;

namespace
{
constexpr int ModelCount = 50;
constexpr int InstancesPerModel = 20;
constexpr int AnimatedCount = 20;
constexpr int LightCount = 16;

class LargeFrame
{
public:
    LargeFrame() : myEngine("render"), myCamera(90.0f, 10.0f, 10000.0f, 720.0f / 1280.0f)
    {
        myEngine.CopyEngineShaders();
        myEngine.CopyGenerated({"Textures", "Models", "Characters"});
        AssetRegistry& registry = GraphicsBench::BenchEngine::ScanTree(GraphicsBench::RegisterCharacterTypes);
        myEngine.OpenWindow(1280u, 720u);
        myIsReady = myEngine.StartEngine() && Build(*GraphicsEngine::Get(), registry);
    }
    ~LargeFrame()
    {
        myMeshes.clear();
        myAnimated.clear();
        myLights.clear();
        myModels.clear();
    }

    bool IsReady() const { return myIsReady; }

    FrameRenderLists Lists()
    {
        FrameRenderLists lists;
        lists.myCamera = &myCamera;
        lists.myMeshInstances = {myMeshes.data(), myMeshes.size()};
        lists.myAnimatedMeshInstances = {myAnimated.data(), myAnimated.size()};
        lists.myLights = {myLights.data(), myLights.size()};
        return lists;
    }

private:
    bool Build(GraphicsEngine& anEngine, AssetRegistry& aRegistry)
    {
        const auto cube = aRegistry.GetAsset<StaticModelAsset>("SM_Cube");
        const auto dummy = aRegistry.GetAsset<AnimatedModelAsset>("SK_TestDummy");
        if (!cube || !cube->myResource || !dummy)
            return false;
        std::shared_ptr<Material> materials[2];
        for (int i = 0; i < 2; ++i)
        {
            MaterialDesc desc;
            desc.myName = i == 0 ? "M_BenchA" : "M_BenchB";
            desc.myVertexShader = "Default_VS";
            desc.myPixelShader = "Deferred_Default_PS";
            desc.myDomain = 1;
            desc.myPrimitiveTopology = 4;
            materials[i] = std::make_shared<Material>();
            if (!anEngine.CreateMaterial(desc, *materials[i]))
                return false;
        }
        // 50 models of the cube's geometry under their own names, 20 instances each on a grid.
        const Model& source = *cube->myResource;
        for (int model = 0; model < ModelCount; ++model)
        {
            auto asset = std::make_shared<StaticModelAsset>();
            asset->myResource = std::make_unique<Model>();
            asset->myResource->Init("SM_Bench" + std::to_string(model), source.GetMeshData(), source.GetBounds(),
                                    source.GetBoundingSphere());
            myModels.push_back(asset);
            for (int instance = 0; instance < InstancesPerModel; ++instance)
            {
                const int index = model * InstancesPerModel + instance;
                MeshInstance& mesh = myMeshes.emplace_back();
                mesh.SetModel(asset, Place({-1600.0f + 100.0f * static_cast<float>(index % 32), 25.0f,
                                            200.0f + 100.0f * static_cast<float>(index / 32)},
                                           50.0f));
                mesh.SetMaterial(0, materials[model % 2]);
            }
        }
        auto pose = std::make_shared<AnimationBuffer>();
        for (int i = 0; i < AnimatedCount; ++i)
        {
            AnimatedMeshInstance& mesh = myAnimated.emplace_back();
            mesh.SetModel(dummy, pose, Place({-950.0f + 100.0f * static_cast<float>(i), 0.0f, 100.0f}, 1.0f));
        }
        for (int i = 0; i < LightCount; ++i)
        {
            LightInstance& light = myLights.emplace_back();
            light.InitPoint({-1500.0f + 200.0f * static_cast<float>(i), 150.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 1.0f,
                            500.0f);
            light.SetCastShadows(true);
        }
        myCamera.SetTransform(Matrix4x4<float>::CreateRotationAroundX(0.5f) *
                              Matrix4x4<float>::CreateTranslation({0.0f, 900.0f, -900.0f}));
        return true;
    }

    // First member: it goes last, after everything made on its engine.
    GraphicsBench::BenchEngine myEngine;
    Camera myCamera;
    std::vector<std::shared_ptr<StaticModelAsset>> myModels;
    std::vector<MeshInstance> myMeshes;
    std::vector<AnimatedMeshInstance> myAnimated;
    std::vector<LightInstance> myLights;
    bool myIsReady = false;
};

LargeFrame& Frame()
{
    static LargeFrame frame;
    return frame;
}

constexpr int MeshesPerModel = 32;

// Static meshes on a 128-wide grid 100 cm apart, MeshesPerModel per model (models of the cube's
// geometry under their own names, two materials alternating by model), all in the camera's view.
class LevelScene
{
public:
    explicit LevelScene(int aMeshCount) : myCamera(90.0f, 10.0f, 100000.0f, 720.0f / 1280.0f)
    {
        GraphicsEngine& engine = *GraphicsEngine::Get();
        const auto cube = AssetRegistry::Get()->GetAsset<StaticModelAsset>("SM_Cube");
        if (!cube || !cube->myResource)
            return;
        std::shared_ptr<Material> materials[2];
        for (int i = 0; i < 2; ++i)
        {
            MaterialDesc desc;
            desc.myName = i == 0 ? "M_LevelA" : "M_LevelB";
            desc.myVertexShader = "Default_VS";
            desc.myPixelShader = "Deferred_Default_PS";
            desc.myDomain = 1;
            desc.myPrimitiveTopology = 4;
            materials[i] = std::make_shared<Material>();
            if (!engine.CreateMaterial(desc, *materials[i]))
                return;
        }
        const Model& source = *cube->myResource;
        myMeshes.reserve(static_cast<std::size_t>(aMeshCount));
        for (int index = 0; index < aMeshCount; ++index)
        {
            const int model = index / MeshesPerModel;
            if (index % MeshesPerModel == 0)
            {
                auto asset = std::make_shared<StaticModelAsset>();
                asset->myResource = std::make_unique<Model>();
                asset->myResource->Init("SM_Level" + std::to_string(model), source.GetMeshData(), source.GetBounds(),
                                        source.GetBoundingSphere());
                myModels.push_back(asset);
            }
            // Spread over the grid so a model's meshes are not neighbours in distance order.
            const int cell = (index * 7919) % aMeshCount;
            MeshInstance& mesh = myMeshes.emplace_back();
            mesh.SetModel(myModels.back(), Place({-6400.0f + 100.0f * static_cast<float>(cell % 128), 25.0f,
                                                  100.0f * static_cast<float>(cell / 128)},
                                                 50.0f));
            mesh.SetMaterial(0, materials[model % 2]);
        }
        // High above the grid's near edge, looking down and forward over all of it.
        myCamera.SetTransform(Matrix4x4<float>::CreateRotationAroundX(0.9f) *
                              Matrix4x4<float>::CreateTranslation({0.0f, 12000.0f, -4000.0f}));
        myIsReady = true;
    }

    bool IsReady() const { return myIsReady; }

    FrameRenderLists Lists()
    {
        FrameRenderLists lists;
        lists.myCamera = &myCamera;
        lists.myMeshInstances = {myMeshes.data(), myMeshes.size()};
        return lists;
    }

private:
    Camera myCamera;
    std::vector<std::shared_ptr<StaticModelAsset>> myModels;
    std::vector<MeshInstance> myMeshes;
    bool myIsReady = false;
};

// The meshes the recorded list draws, summed over its instanced draws.
std::size_t CountDrawnInstances(const GraphicsCommandList& aList)
{
    std::size_t count = 0;
    for (const RhiCommand& command : aList.GetCommands())
        if (command.myType == RhiCommandType::DrawIndexedInstanced)
            count += command.myArgs[2];
    return count;
}

// Recording of the objects list on a worker thread, as the "RenderObjects" worker does; the
// thread's instance buffer is made before the timing starts.
void BM_RecordObjectsList(benchmark::State& aState)
{
    LargeFrame& frame = Frame();
    if (!frame.IsReady())
    {
        aState.SkipWithError("the engine or the scene could not be made");
        return;
    }
    GraphicsEngine& engine = *GraphicsEngine::Get();
    const FrameRenderLists lists = frame.Lists();
    GraphicsCommandList list;
    engine.CreateGraphicsCommandList("Objects CommandList", list);
    std::size_t draws = 0;
    std::thread worker([&] {
        for (auto _ : aState)
        {
            aState.PauseTiming();
            list.Reset();
            engine.PrepareFrameCommandList(list);
            aState.ResumeTiming();
            engine.RenderObjects(list, lists, 1.0f, 1.0f / 60.0f);
            list.Finish();
        }
        draws = CountDraws(list);
    });
    worker.join();
    aState.counters["draw_calls"] = static_cast<double>(draws);
    aState.counters["static_meshes"] = ModelCount * InstancesPerModel;
    engine.ExecuteCommandList(list);
}
BENCHMARK(BM_RecordObjectsList)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Recording of a level's objects list on a worker thread: the cost must grow with the meshes.
void BM_RecordObjectsListAtScale(benchmark::State& aState)
{
    if (!Frame().IsReady())
    {
        aState.SkipWithError("the engine or the scene could not be made");
        return;
    }
    LevelScene scene(static_cast<int>(aState.range(0)));
    if (!scene.IsReady())
    {
        aState.SkipWithError("the level scene could not be made");
        return;
    }
    GraphicsEngine& engine = *GraphicsEngine::Get();
    const FrameRenderLists lists = scene.Lists();
    GraphicsCommandList list;
    engine.CreateGraphicsCommandList("Objects CommandList", list);
    std::size_t draws = 0;
    std::size_t drawn = 0;
    std::thread worker([&] {
        for (auto _ : aState)
        {
            aState.PauseTiming();
            list.Reset();
            engine.PrepareFrameCommandList(list);
            aState.ResumeTiming();
            engine.RenderObjects(list, lists, 1.0f, 1.0f / 60.0f);
            list.Finish();
        }
        draws = CountDraws(list);
        drawn = CountDrawnInstances(list);
    });
    worker.join();
    aState.counters["draw_calls"] = static_cast<double>(draws);
    aState.counters["static_meshes"] = static_cast<double>(aState.range(0));
    aState.counters["meshes_drawn"] = static_cast<double>(drawn);
    engine.ExecuteCommandList(list);
}
BENCHMARK(BM_RecordObjectsListAtScale)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Replay of the recorded objects list on llvmpipe, waited for with glFinish.
void BM_ReplayObjectsList(benchmark::State& aState)
{
    LargeFrame& frame = Frame();
    if (!frame.IsReady())
    {
        aState.SkipWithError("the engine or the scene could not be made");
        return;
    }
    GraphicsEngine& engine = *GraphicsEngine::Get();
    const FrameRenderLists lists = frame.Lists();
    GraphicsCommandList list;
    engine.CreateGraphicsCommandList("Objects CommandList", list);
    engine.PrepareFrameCommandList(list);
    engine.RenderObjects(list, lists, 1.0f, 1.0f / 60.0f);
    list.Finish();
    engine.ExecuteCommandList(list);
    glFinish();
    for (auto _ : aState)
    {
        engine.ExecuteCommandList(list);
        glFinish();
    }
    aState.counters["draw_calls"] = static_cast<double>(CountDraws(list));
}
BENCHMARK(BM_ReplayObjectsList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame's clears alone (back buffer, depth, the post-processing targets, the six GBuffer
// channels, "HDRBuffer"), replayed and waited for with glFinish.
void BM_ReplayFrameClears(benchmark::State& aState)
{
    LargeFrame& frame = Frame();
    if (!frame.IsReady())
    {
        aState.SkipWithError("the engine or the scene could not be made");
        return;
    }
    GraphicsEngine& engine = *GraphicsEngine::Get();
    GraphicsCommandList list;
    engine.CreateGraphicsCommandList("Objects CommandList", list);
    engine.PrepareFrameCommandList(list);
    list.Finish();
    engine.ExecuteCommandList(list);
    engine.GetRHI()->ProcessResourceQueue();
    glFinish();
    for (auto _ : aState)
    {
        engine.ExecuteCommandList(list);
        engine.GetRHI()->ProcessResourceQueue();
        glFinish();
    }
    aState.counters["clears"] = static_cast<double>(
        std::count_if(list.GetCommands().begin(), list.GetCommands().end(), [](const RhiCommand& aCommand) {
            return aCommand.myType == RhiCommandType::ClearRenderTarget ||
                   aCommand.myType == RhiCommandType::ClearDepthStencil;
        }));
}
BENCHMARK(BM_ReplayFrameClears)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole frame replayed: recorded once after a frame that drew the lights' static maps, then
// executed list by list as the engine does, with what Present carries out, waited for.
void BM_ReplayFrame(benchmark::State& aState)
{
    LargeFrame& frame = Frame();
    if (!frame.IsReady())
    {
        aState.SkipWithError("the engine or the scene could not be made");
        return;
    }
    GraphicsEngine& engine = *GraphicsEngine::Get();
    engine.myDistanceFog = 1;
    engine.myBloom = 1;
    engine.myToneMapper = GraphicsEngine::ToneMapper::Lottes;
    engine.myFXAA = GraphicsEngine::FXAAMode::On;
    FrameRenderLists lists = frame.Lists();
    GraphicsCommandList main;
    GraphicsCommandList objects;
    GraphicsCommandList shadows;
    engine.CreateGraphicsCommandList("Main Command List", main);
    engine.CreateGraphicsCommandList("Objects CommandList", objects);
    engine.CreateGraphicsCommandList("Shadows CommandList", shadows);
    const FrameCommandLists frameLists{main, objects, shadows};
    auto execute = [&] {
        engine.ExecuteCommandList(objects);
        engine.ExecuteCommandList(shadows);
        engine.ExecuteCommandList(main);
        engine.GetRHI()->ProcessResourceQueue();
        glFinish();
    };
    for (int recording = 0; recording < 2; ++recording)
    {
        FrameRecorder::Prepare(engine, frameLists);
        FrameRecorder::RecordScene(engine, frameLists, FrameRecording{lists, 1.0f, 1.0f / 60.0f, {}}, nullptr);
        main.Finish();
        execute();
    }
    for (auto _ : aState)
        execute();
    aState.counters["draw_calls"] = static_cast<double>(CountDraws(objects) + CountDraws(shadows) + CountDraws(main));
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
