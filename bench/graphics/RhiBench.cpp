// The RHI's costs on the recording threads and on the GL thread (llvmpipe, offscreen window).

#include "assets/DDSFile.h"
#include "engine/VimoWindow.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
const char* const VertexShader = R"(#version 450
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inInstanceOffset;
layout(binding = 0, std140) uniform ObjectBuffer { vec4 myValues[10]; };
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(inPosition.xy * 0.1 + inInstanceOffset.xy + myValues[0].xy, 0.5, 1.0); }
)";

const char* const PixelShader = R"(#version 450
layout(binding = 0, std140) uniform ObjectBuffer { vec4 myValues[10]; };
layout(location = 0) out vec4 outColor;
void main() { outColor = myValues[1]; }
)";

// One window, one RHI and one mesh draw's worth of objects for the whole program.
struct Scene
{
    Scene()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        myWindow = std::make_unique<VimoWindow>();
        myWindow->SetSize({64u, 64u});
        myIsReady = myRhi.Initialize(myWindow->GetHWND(), false, &myBackBuffer, &myDepthBuffer);

        RhiShaderDesc vertex{
            "BenchVS", RhiShaderStage::Vertex, VertexShader, {{"POSITION", 0, 0}, {"INSTANCE", 0, 1}}, {}};
        RhiShaderDesc pixel{"BenchPS", RhiShaderStage::Pixel, PixelShader, {}, {}};
        myPSO.myName = "BenchPSO";
        myRhi.CreateShaderFromGLSL(vertex, myPSO.myVertexShader);
        myRhi.CreateShaderFromGLSL(pixel, myPSO.myPixelShader);
        // The same stages as modules read from the shader cache, whose draws are noted.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vimo_rhi_bench_cache";
        std::filesystem::create_directories(folder);
        {
            ShaderCacheFile::CachedRead read(folder);
            read.Take(1);
            read.Take(2);
        }
        vertex.myGuard = ShaderCacheFile::GuardOf(1);
        pixel.myGuard = ShaderCacheFile::GuardOf(2);
        myRhi.CreateInputLayout("Bench_IL",
                                {{"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, 0},
                                 {"INSTANCE", 0, DxgiFormat::R32G32B32A32_Float, 1, 1, 1}},
                                myPSO.myInputLayout);
        myPSO.myRasterizerState = myRhi.CreateRasterizerState("Bench_RS", RasterizerStateDesc());
        myPSO.myDepthStencilState = myRhi.CreateDepthStencilState("Bench_DSS", DepthStencilStateDesc());
        myPSO.myTopology = 4;
        myGuardedPSO = myPSO;
        myRhi.CreateShaderFromGLSL(vertex, myGuardedPSO.myVertexShader);
        myRhi.CreateShaderFromGLSL(pixel, myGuardedPSO.myPixelShader);
        // Two more, never proven: drawn with every triangle flat, so the vertex stage runs and the
        // pixel stage never does, as a particle system's without particles. Each draw of the pixel
        // stage is noted and counted, and each count read.
        {
            ShaderCacheFile::CachedRead read(folder);
            read.Take(3);
            read.Take(4);
        }
        vertex.myGuard = ShaderCacheFile::GuardOf(3);
        pixel.myGuard = ShaderCacheFile::GuardOf(4);
        myCountedPSO = myPSO;
        myRhi.CreateShaderFromGLSL(vertex, myCountedPSO.myVertexShader);
        myRhi.CreateShaderFromGLSL(pixel, myCountedPSO.myPixelShader);

        // The first triangle covers the target, so the guarded stages' first draw runs them.
        std::vector<MeshVertex> vertices(24);
        vertices[0].myPosition = {-10.0f, -10.0f, 0.0f, 1.0f};
        vertices[1].myPosition = {-10.0f, 30.0f, 0.0f, 1.0f};
        vertices[2].myPosition = {30.0f, -10.0f, 0.0f, 1.0f};
        std::vector<std::uint32_t> indices(36);
        for (std::uint32_t i = 0; i < 36; ++i)
            indices[i] = i % 24;
        myRhi.CreateVertexBuffer("Bench_VX", vertices, myVertices);
        myRhi.CreateVertexBuffer("Bench_Flat_VX", std::vector<MeshVertex>(24), myFlatVertices);
        myRhi.CreateIndexBuffer("Bench_PX", indices, myIndices);
        myRhi.CreateDynamicVertexBuffer("Bench_Instances", 16, 4, myInstances);
        myRhi.CreateConstantBuffer("Object Buffer", 160, myConstants);

        // The guarded stages run by a finished draw: proven, as after a start's first frames.
        GraphicsCommandList list;
        myRhi.CreateGraphicsCommandList("Main Command List", &list);
        list.ClearDepthStencil(myDepthBuffer);
        list.SetRenderTarget(&myBackBuffer, &myDepthBuffer);
        RecordDraw(list, false, 1);
        list.Finish();
        myRhi.ExecuteCommandList(&list);
        glFinish();
        myRhi.NoteCountedRuns();
        ShaderCacheFile::EndFrame([] { glFinish(); });
        myIsReady = myIsReady && !ShaderCacheFile::GuardOf(1) && !ShaderCacheFile::GuardOf(2) &&
                    ShaderCacheFile::GuardOf(3) && ShaderCacheFile::GuardOf(4);
    }

    // The guarded stages' mark goes with the program.
    ~Scene() { ShaderCacheFile::EndUse(); }

    // aGuarded: 0 stages no cache file gave, 1 cached and proven, 2 cached and not yet proven.
    void RecordDraw(GraphicsCommandList& aList, bool anUpdate = true, int aGuarded = 0)
    {
        aList.SetPSO(aGuarded == 2 ? myCountedPSO : aGuarded == 1 ? myGuardedPSO : myPSO);
        if (anUpdate)
            aList.UpdateBuffer(myConstants, myConstantBytes.data(), myConstantBytes.size());
        aList.SetConstantBuffer(myConstants, 0, ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);
        aList.SetVertexBuffers(aGuarded == 2 ? myFlatVertices : myVertices, myInstances);
        aList.SetIndexBuffer(myIndices);
        aList.DrawIndexedInstanced(36, 0, 4);
    }

    std::unique_ptr<VimoWindow> myWindow;
    RHI myRhi;
    Texture myBackBuffer;
    Texture myDepthBuffer;
    bool myIsReady = false;
    PipelineStateObject myPSO;
    PipelineStateObject myGuardedPSO;
    PipelineStateObject myCountedPSO;
    GPUBuffer myVertices;
    GPUBuffer myFlatVertices;
    GPUBuffer myIndices;
    GPUBuffer myInstances;
    GPUBuffer myConstants;
    std::array<std::byte, 160> myConstantBytes{};
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// One draw as a render worker records it: pipeline state, a 160-byte constant update, two
// vertex streams, an index buffer and an instanced draw. The list is reset every 1024 draws, as
// a frame would.
void RecordOneDraw(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
    {
        aState.SkipWithError("no GL 4.5 context");
        return;
    }
    GraphicsCommandList list;
    scene.myRhi.CreateGraphicsCommandList("Objects CommandList", &list);
    int count = 0;
    for (auto _ : aState)
    {
        scene.RecordDraw(list);
        if (++count == 1024)
        {
            list.Reset();
            count = 0;
        }
    }
    aState.SetItemsProcessed(aState.iterations());
}
BENCHMARK(RecordOneDraw)->Threads(1);

// Replaying that draw into a 64x64 target on llvmpipe, 100 draws per list, until the GPU (here
// the CPU rasteriser) has finished: time per draw. With "guarded", the stages are modules read from
// the shader cache and proven by a first frame, as every cached shader is after it: each draw
// tests their guards; "guarded" 2: modules read and not yet proven, the pixel stage never run,
// each draw of it noted and its runs counted, the counts read after each list as a frame's end
// reads them.
void ReplayOneDrawInto64x64(benchmark::State& aState)
{
    const bool update = aState.range(0) != 0;
    const int guarded = static_cast<int>(aState.range(1));
    Scene& scene = GetScene();
    if (!scene.myIsReady)
    {
        aState.SkipWithError("no GL 4.5 context");
        return;
    }
    constexpr int drawsPerList = 100;
    GraphicsCommandList list;
    scene.myRhi.CreateGraphicsCommandList("Main Command List", &list);
    list.SetRenderTarget(&scene.myBackBuffer, &scene.myDepthBuffer);
    list.ClearDepthStencil(scene.myDepthBuffer);
    for (int i = 0; i < drawsPerList; ++i)
        scene.RecordDraw(list, update, guarded);
    list.Finish();
    for (auto _ : aState)
    {
        scene.myRhi.ExecuteCommandList(&list);
        glFinish();
        if (guarded == 2)
            scene.myRhi.NoteCountedRuns();
    }
    aState.SetItemsProcessed(aState.iterations() * drawsPerList);
}
// "update" 1: with the 160-byte constant update before each draw; 0: without.
BENCHMARK(ReplayOneDrawInto64x64)
    ->ArgNames({"update", "guarded"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMicrosecond);

// What a draw pays per stage for the shader cache's guard: RhiShader::NoteDrawn of a stage no cache
// file gave (guarded:0) and of one read from the cache and proven (guarded:1).
void NoteDrawnPerStage(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
    {
        aState.SkipWithError("no GL 4.5 context");
        return;
    }
    const RhiShader& shader = *(aState.range(0) != 0 ? scene.myGuardedPSO : scene.myPSO).myPixelShader;
    for (auto _ : aState)
    {
        benchmark::DoNotOptimize(shader.NoteDrawn(true));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(NoteDrawnPerStage)->ArgName("guarded")->Arg(0)->Arg(1);

// 10,000 constant buffers made on a worker (no GL there), then materialised in one drain on
// the GL thread: the drain is what is timed.
void MaterialiseBuffersMadeOnAWorker(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
    {
        aState.SkipWithError("no GL 4.5 context");
        return;
    }
    constexpr int bufferCount = 10000;
    for (auto _ : aState)
    {
        std::vector<GPUBuffer> buffers(bufferCount);
        std::thread worker([&] {
            for (GPUBuffer& buffer : buffers)
                scene.myRhi.CreateConstantBuffer("Loaded", 256, buffer);
        });
        worker.join();
        const auto start = std::chrono::steady_clock::now();
        scene.myRhi.ProcessResourceQueue();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        aState.SetIterationTime(std::chrono::duration<double>(end - start).count());
        buffers.clear();
    }
    aState.SetItemsProcessed(aState.iterations() * bufferCount);
}
BENCHMARK(MaterialiseBuffersMadeOnAWorker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

namespace
{
// A 2048x2048 BC1 file with its full mip chain, made once.
const std::vector<std::byte>& Bc1File()
{
    static const std::vector<std::byte> file = [] {
        DDS::WriteDesc desc;
        desc.myWidth = desc.myHeight = 2048;
        desc.myMipCount = 12;
        desc.myFormat = 71;
        desc.myClassic = true;
        std::size_t total = 0;
        for (std::uint32_t level = 0; level < desc.myMipCount; ++level)
        {
            std::uint64_t bytes = 0, rowBytes = 0, rows = 0;
            DDS::ComputeSurfaceSize(std::max(1u, 2048u >> level), std::max(1u, 2048u >> level), 71, bytes, rowBytes,
                                    rows);
            total += bytes;
        }
        return DDS::Write(desc, std::vector<std::byte>(total, std::byte{0x5a}));
    }();
    return file;
}

// Header checks and subresource collection only: the pixel data is pointed at, never copied.
void ParseBc1WithMips(benchmark::State& aState)
{
    const std::vector<std::byte>& file = Bc1File();
    DDS::TextureData texture;
    for (auto _ : aState)
    {
        benchmark::DoNotOptimize(DDS::Read(file.data(), file.size(), 0, texture));
        benchmark::DoNotOptimize(texture.mySubresources.data());
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.size()));
}
BENCHMARK(ParseBc1WithMips);

// A 1024x1024 RGBA8 texture with its 11 levels, from the file's bytes to a finished GL upload.
void UploadRgba8WithMips(benchmark::State& aState)
{
    Scene& scene = GetScene();
    if (!scene.myIsReady)
    {
        aState.SkipWithError("no GL 4.5 context");
        return;
    }
    DDS::WriteDesc desc;
    desc.myWidth = desc.myHeight = 1024;
    desc.myMipCount = 11;
    desc.myFormat = 28;
    desc.myClassic = true;
    std::size_t total = 0;
    for (std::uint32_t level = 0; level < desc.myMipCount; ++level)
        total += static_cast<std::size_t>(std::max(1u, 1024u >> level)) * std::max(1u, 1024u >> level) * 4;
    const std::vector<std::byte> file = DDS::Write(desc, std::vector<std::byte>(total, std::byte{0x7f}));
    for (auto _ : aState)
    {
        Texture texture;
        scene.myRhi.CreateTextureFromDDS("T_Bench", file.data(), file.size(), &texture);
        glFinish();
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * file.size()));
}
BENCHMARK(UploadRgba8WithMips)->Unit(benchmark::kMillisecond);
} // namespace
