// Material creation as a level-building worker does it, with the shaders already loaded and
// their compiled cache warm; a parameter write; the check a draw makes on a prepared model.
// The GL thread (window, RHI, queue drains) is a thread of its own, so the benchmark thread is a
// worker as a pool thread would be.

#include "GraphicsBenchSupport.h"

#include "engine/VimoWindow.h"
#include "foundation/Vector.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Model.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace
{
const char* const VertexShader = R"(
struct VertexInput { float4 Position : POSITION; };
float4 main(VertexInput input) : SV_Position { return input.Position; }
)";
const char* const PixelShader = R"(
cbuffer MaterialBuffer : register(b3)
{
    float4 Tint;
    float3 EmissionTint;
    float EmissionStrength;
};
Texture2D AlbedoTexture : register(t0);
Texture2D NormalTexture : register(t1);
Texture2D MaterialTexture : register(t2);
Texture2D EffectsTexture : register(t3);
SamplerState DefaultSampler : register(s0);
float4 main(float4 position : SV_Position) : SV_Target
{
    const float2 uv = position.xy / 64.0f;
    return AlbedoTexture.Sample(DefaultSampler, uv) * Tint + NormalTexture.Sample(DefaultSampler, uv) +
           MaterialTexture.Sample(DefaultSampler, uv) + EffectsTexture.Sample(DefaultSampler, uv) +
           float4(EmissionTint * EmissionStrength, 0.0f);
}
)";

class Scene
{
public:
    Scene() : myTree("material")
    {
        myTree.WriteAsset("Bench_VS.hlsl", VertexShader);
        myTree.WriteAsset("Bench_PS.hlsl", PixelShader);
        GraphicsBench::BenchEngine::ScanTree();

        GraphicsEngine::Create();
        std::promise<bool> ready;
        std::future<bool> isReady = ready.get_future();
        myGLThread = std::thread([this, &ready] { RunGLThread(ready); });
        myIsReady = isReady.get();

        myDesc.myName = "M_Bench";
        myDesc.myVertexShader = "Bench_VS";
        myDesc.myPixelShader = "Bench_PS";
        myDesc.myPrimitiveTopology = 4;
        myMaster = std::make_shared<Material>();
        myIsReady = myIsReady && GraphicsEngine::Get()->CreateMaterial(myDesc, *myMaster);

        MeshData mesh;
        mesh.SetGeometry({{0, 0, 0, 36, 0}}, std::vector<MeshVertex>(24), std::vector<std::uint32_t>(36));
        myModel.myName = "SM_Bench";
        myModel.myResource = std::make_unique<Model>();
        myModel.myResource->Init("SM_Bench", mesh, {}, {});
        myIsReady = myIsReady && GraphicsEngine::Get()->PrepareModel(myModel);
    }
    ~Scene()
    {
        myMaster.reset();
        myModel.myResource.reset();
        myIsStopping = true;
        myGLThread.join();
    }

    // The tree only: the GL thread makes the window and the RHI, and drops the engine.
    GraphicsBench::BenchEngine myTree;
    bool myIsReady = false;
    MaterialDesc myDesc;
    std::shared_ptr<Material> myMaster;
    StaticModelAsset myModel;

private:
    // Makes the GL objects that creators queue, as the main thread does before each replay.
    void RunGLThread(std::promise<bool>& aReady)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        auto window = std::make_unique<VimoWindow>();
        window->SetSize({64u, 64u});
        Texture backBuffer;
        Texture depthBuffer;
        auto rhi = std::make_unique<RHI>();
        const bool initialized = rhi->Initialize(window->GetHWND(), false, &backBuffer, &depthBuffer);
        RHI* rhiPointer = rhi.get();
        GraphicsEngine::Get()->SetRHI(std::move(rhi));
        aReady.set_value(initialized);
        while (!myIsStopping)
        {
            rhiPointer->ProcessResourceQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GraphicsEngine::Destroy();
        window.reset();
        SDL_Quit();
    }

    std::thread myGLThread;
    std::atomic<bool> myIsStopping{false};
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void CreateMaterialWarm(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
        return aState.SkipWithError("no GL context or the bench shaders did not compile");
    for (auto _ : aState)
    {
        Material material;
        benchmark::DoNotOptimize(GraphicsEngine::Get()->CreateMaterial(scene.myDesc, material));
    }
}
// Each material queues its GL programs, which the GL thread makes (and drops) long after: a
// bounded count keeps that backlog short.
BENCHMARK(CreateMaterialWarm)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3);

void CreateMaterialInstanceWarm(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
        return aState.SkipWithError("no GL context or the bench shaders did not compile");
    for (auto _ : aState)
    {
        Material material;
        benchmark::DoNotOptimize(
            GraphicsEngine::Get()->CreateMaterialInstance(*scene.myMaster, "M_Bench_Instance", material));
    }
}
BENCHMARK(CreateMaterialInstanceWarm)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3);

void SetParameterVector4(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
        return aState.SkipWithError("no GL context or the bench shaders did not compile");
    CommonUtilities::Vector4<float> tint{0.5f, 0.25f, 1.0f, 1.0f};
    for (auto _ : aState)
    {
        tint.x += 1.0f;
        benchmark::DoNotOptimize(scene.myMaster->SetParameter("Tint", tint));
    }
}
BENCHMARK(SetParameterVector4);

void PrepareModelPrepared(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
        return aState.SkipWithError("no GL context or the bench shaders did not compile");
    for (auto _ : aState)
        benchmark::DoNotOptimize(GraphicsEngine::Get()->PrepareModel(scene.myModel));
}
BENCHMARK(PrepareModelPrepared);
} // namespace
