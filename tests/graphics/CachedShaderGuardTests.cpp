// A module read from the shader cache keeps the cache's start mark up until a draw that ran it has
// finished on the GPU, however many frames after its read that draw comes, so a module that stops
// the start where it is first run leaves the mark for the next start to find; a draw that runs it
// not at all proves nothing. A module never run lets the mark down after its undrawn frames, drawn
// or not, and its GL program, or a draw that comes after its undrawn frames without one, raises
// the mark again until a draw has run it.

#include "graphics/MaterialTestSupport.h"

#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <initializer_list>

#include <unistd.h>

namespace
{
constexpr std::array<const char*, 3> ourShaders = {"Fixture_Cover_VS", "Fixture_Plain_PS", "Fixture_Shared_PS"};
// A clockwise triangle over the whole target: each draw runs the pixel stage.
constexpr const char* ourCoverVS = R"(
float4 main(uint id : SV_VertexID) : SV_Position
{
    return float4(id == 2 ? 3.0f : -1.0f, id == 1 ? 3.0f : -1.0f, 0.5f, 1.0f);
}
)";
// The same triangle beside the target: every draw is clipped away whole.
constexpr const char* ourBesideVS = R"(
float4 main(uint id : SV_VertexID) : SV_Position
{
    return float4(id == 2 ? 7.0f : 3.0f, id == 1 ? 3.0f : -1.0f, 0.5f, 1.0f);
}
)";
// The runs of a module's draws are counted by the GPU: a frame or two may pass before they are
// known.
constexpr int ourCountFrames = 8;

class CachedShaderGuards : public MaterialTest::MaterialSuite
{
protected:
    void SetUp() override
    {
        MaterialSuite::SetUp();
        // The fixture's shaders compiled into the cache, then read from it as a start reads them.
        ShaderCacheFile::EndUse();
        std::filesystem::remove_all(ourTree->CacheFolder());
        ourTree->WriteAsset("Fixtures/Fixture_Cover_VS.hlsl", ourCoverVS);
        ourTree->WriteAsset("Fixtures/Fixture_Beside_VS.hlsl", ourBesideVS);
        for (const char* shader : ourShaders)
            Load(shader);
        ASSERT_FALSE(std::filesystem::exists(Mark())) << "compiling marks nothing";
        for (std::size_t at = 0; at < ourShaders.size(); ++at)
            myShaders[at] = Load(ourShaders[at]);
        ASSERT_TRUE(std::filesystem::exists(Mark())) << "a read from the cache raises the mark";
    }
    void TearDown() override { ShaderCacheFile::EndUse(); }

    static std::filesystem::path Mark()
    {
        return ourTree->CacheFolder() / fmt::format("start-{}.marker", static_cast<long>(getpid()));
    }

    static std::unique_ptr<ShaderAsset> Load(const std::string& aShader)
    {
        const std::filesystem::path source = ourTree->AssetRoot() / "Fixtures" / (aShader + ".hlsl");
        auto asset = std::make_unique<ShaderAsset>();
        asset->myName = aShader;
        asset->myPath = source.string();
        EXPECT_TRUE(asset->Load(source)) << aShader;
        return asset;
    }

    // The pixel stage of aPixel (an index of ourShaders) with aVertex, by default the fixture's
    // covering vertex stage.
    // The guard of Fixture_Plain_PS's module; null when the module did not come from the cache.
    std::shared_ptr<ShaderCacheFile::ModuleGuard> PlainGuard() const
    {
        const Shader& plain = *myShaders[1]->GetShader();
        return ShaderCacheFile::GuardOf(GlslTranslator::KeyOf(plain.GetBytecode(), plain.GetBytecodeSize()));
    }

    PipelineStateObject MakePipeline(std::size_t aPixel, const ShaderAsset* aVertex = nullptr)
    {
        const ShaderAsset& vertex = aVertex ? *aVertex : *myShaders[0];
        PipelineStateObjectDesc desc;
        desc.myName = fmt::format("Guarded_{}_{}", aPixel, vertex.myName);
        desc.myVertexShader = vertex.GetShader()->GetBytecode();
        desc.myVertexShaderSize = vertex.GetShader()->GetBytecodeSize();
        desc.myPixelShader = myShaders[aPixel]->GetShader()->GetBytecode();
        desc.myPixelShaderSize = myShaders[aPixel]->GetShader()->GetBytecodeSize();
        desc.myPrimitiveTopology = PrimitiveTopology::TriangleList;
        PipelineStateObject pso;
        EXPECT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso));
        return pso;
    }

    // One frame of the game: each pipeline state drawn in turn into the back buffer, the list
    // executed, then aBeforePresent, then the present.
    static void Frame(std::initializer_list<const PipelineStateObject*> somePSOs,
                      const std::function<void()>& aBeforePresent = {})
    {
        GraphicsCommandList list;
        ASSERT_TRUE(Rhi().CreateGraphicsCommandList("Main Command List", &list));
        list.SetRenderTarget(ourBackBuffer, nullptr);
        for (const PipelineStateObject* pso : somePSOs)
        {
            list.SetPSO(*pso);
            list.Draw(3);
        }
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        if (aBeforePresent)
            aBeforePresent();
        Engine().Present();
    }
    static void Frame(const PipelineStateObject* aPSO, const std::function<void()>& aBeforePresent = {})
    {
        if (aPSO)
            Frame({aPSO}, aBeforePresent);
        else
            Frame(std::initializer_list<const PipelineStateObject*>{}, aBeforePresent);
    }

    // Frames without a draw until the mark is down, at most ourCountFrames; whether it came down.
    static bool MarkComesDown()
    {
        for (int frame = 0; frame < ourCountFrames && std::filesystem::exists(Mark()); ++frame)
            Frame(nullptr);
        return !std::filesystem::exists(Mark());
    }

    std::array<std::unique_ptr<ShaderAsset>, 3> myShaders;
};
} // namespace

// Frames without the module's draw (the splash before the menu's first lit frame) keep the mark;
// the frame that draws it takes the mark down once it has finished, unless another module read
// still waits for its first draw.
TEST_F(CachedShaderGuards, AModuleReadKeepsTheMarkUpUntilAFrameThatDrewItHasFinished)
{
    const PipelineStateObject first = MakePipeline(1);
    for (int frame = 0; frame < 200; ++frame)
        Frame(nullptr);
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "200 frames without a draw of the modules read";

    // Fixture_Shared_PS is still undrawn: the mark stays after the other two are drawn.
    Frame(&first, [] { EXPECT_TRUE(std::filesystem::exists(Mark())) << "while the frame that drew them runs"; });
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "a module read is not yet drawn";

    const PipelineStateObject second = MakePipeline(2);
    Frame(&second);
    EXPECT_TRUE(MarkComesDown()) << "every module read was run by a finished draw";
    Frame(&first);
    Frame(&second);
    EXPECT_FALSE(std::filesystem::exists(Mark())) << "a proven module's draws raise nothing";

    // A read after the mark came down (a level's) raises it again; a module this start has drawn
    // already holds nothing, so the next frame takes it down.
    myShaders[2] = Load(ourShaders[2]);
    EXPECT_TRUE(std::filesystem::exists(Mark()));
    Frame(nullptr);
    EXPECT_FALSE(std::filesystem::exists(Mark()));
}

// A module never drawn (a scene not visited) holds the mark for UndrawnFrames frames, then lets it
// down; the first draw of such a module raises the mark before the GL sees the draw, and making its
// GL program does too, each until the frame that drew it has finished.
TEST_F(CachedShaderGuards, AModuleNotDrawnLetsTheMarkDownAndItsFirstDrawRaisesItAgain)
{
    const PipelineStateObject first = MakePipeline(1);
    for (unsigned frame = 1; frame < ShaderCacheFile::UndrawnFrames; ++frame)
        Frame(nullptr);
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "within the undrawn frames";
    Frame(nullptr);
    EXPECT_FALSE(std::filesystem::exists(Mark())) << "the undrawn frames are over";

    bool raised = false;
    Frame(&first, [&] { raised = std::filesystem::exists(Mark()); });
    EXPECT_TRUE(raised) << "the first draw of a module whose window had closed raises the mark";
    EXPECT_TRUE(MarkComesDown()) << "the draw that ran it has finished";

    // Fixture_Shared_PS, read and undrawn: its pipeline state's GL program raises the mark.
    const PipelineStateObject second = MakePipeline(2);
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "a module's program made after its window closed";
    Frame(nullptr);
    EXPECT_TRUE(std::filesystem::exists(Mark()));
    Frame(&second);
    EXPECT_TRUE(MarkComesDown());
}

// A draw that runs the pixel stage not at all (each triangle clipped away, as a particle system's
// before its first particle or a light pass's whose lights are behind the camera) proves nothing,
// in any number of frames and after the module's window had closed: the draw that first runs it
// is still guarded.
TEST_F(CachedShaderGuards, ADrawThatRunsAModuleNotAtAllKeepsItGuarded)
{
    Load("Fixture_Beside_VS");
    const std::unique_ptr<ShaderAsset> clipping = Load("Fixture_Beside_VS");
    const PipelineStateObject clipped = MakePipeline(1, clipping.get());
    const PipelineStateObject covering = MakePipeline(1);
    const PipelineStateObject shared = MakePipeline(2);
    Frame(&shared);
    for (int frame = 0; frame < 3 * ourCountFrames; ++frame)
        Frame(&clipped);
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "Fixture_Plain_PS drawn, never run";

    for (unsigned frame = 0; frame < ShaderCacheFile::UndrawnFrames; ++frame)
        Frame(nullptr);
    ASSERT_FALSE(std::filesystem::exists(Mark())) << "the undrawn frames are over";
    bool raised = false;
    Frame(&clipped, [&] { raised = std::filesystem::exists(Mark()); });
    EXPECT_TRUE(raised) << "a draw of a module never run raises the mark again";
    for (int frame = 0; frame < 3 * ourCountFrames; ++frame)
        Frame(&clipped);
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "its draws still run it not at all";

    raised = false;
    Frame(&covering, [&] { raised = std::filesystem::exists(Mark()); });
    EXPECT_TRUE(raised) << "the draw that first runs it";
    EXPECT_TRUE(MarkComesDown()) << "the draw that ran it has finished";
}

// Any draw may be the one that runs a module: in a frame whose first draw of it runs it not at all
// (the G-buffer pass's first object hidden, one emitter of many without particles) a later draw
// that covers pixels proves it within the frames its count takes, and from then on its draws are
// neither noted nor counted. A module whose every draw is clipped is noted at each of them.
TEST_F(CachedShaderGuards, AnyDrawOfAFrameThatRunsAModuleProvesIt)
{
    const std::unique_ptr<ShaderAsset> clipping = Load("Fixture_Beside_VS");
    const PipelineStateObject clipped = MakePipeline(1, clipping.get());
    const PipelineStateObject covering = MakePipeline(1);
    const PipelineStateObject shared = MakePipeline(2);
    const std::shared_ptr<ShaderCacheFile::ModuleGuard> guard = PlainGuard();
    ASSERT_NE(guard, nullptr) << "Fixture_Plain_PS came from the cache";

    // Fixture_Shared_PS proven first, so that only Fixture_Plain_PS holds the mark.
    Frame(&shared);
    for (int frame = 0; frame < ourCountFrames; ++frame)
        Frame(&clipped);
    ASSERT_TRUE(std::filesystem::exists(Mark())) << "Fixture_Plain_PS drawn, never run";
    EXPECT_TRUE(guard->NeedsNoting()) << "its draws are still noted and counted";

    int frames = 0;
    while (std::filesystem::exists(Mark()) && frames < ourCountFrames)
    {
        Frame({&clipped, &covering, &clipped});
        ++frames;
    }
    EXPECT_FALSE(std::filesystem::exists(Mark()))
        << "the second draw of each frame ran it, and in " << frames << " frames it was not proven";
    EXPECT_FALSE(guard->NeedsNoting()) << "a proven module's draws are not counted";
    Frame({&clipped, &covering});
    EXPECT_FALSE(std::filesystem::exists(Mark()));
}

// A module drawn at every frame by draws that never run it (an emitter without a living particle,
// a player standing still) lets the mark down after its undrawn frames as one never drawn does, and
// its draws that go on, or come back after fewer undrawn frames (the camera turned away and back),
// raise it no more: a start killed then costs the next one nothing. Only a draw after a whole
// window of frames without one raises it again. A dormant module's draw that runs it proves it, so
// that a later read of it holds nothing.
TEST_F(CachedShaderGuards, AModuleDrawnAtEveryFrameThatNoDrawRunsLetsTheMarkDownForGood)
{
    const std::unique_ptr<ShaderAsset> clipping = Load("Fixture_Beside_VS");
    const PipelineStateObject clipped = MakePipeline(1, clipping.get());
    const PipelineStateObject covering = MakePipeline(1);
    const PipelineStateObject shared = MakePipeline(2);
    const std::shared_ptr<ShaderCacheFile::ModuleGuard> guard = PlainGuard();
    ASSERT_NE(guard, nullptr) << "Fixture_Plain_PS came from the cache";

    // Fixture_Shared_PS and the covering vertex stage proven: only Fixture_Plain_PS holds the mark.
    Frame(&shared);
    unsigned held = 1;
    while (std::filesystem::exists(Mark()) && held < ShaderCacheFile::UndrawnFrames + ourCountFrames)
    {
        Frame(&clipped);
        ++held;
    }
    ASSERT_FALSE(std::filesystem::exists(Mark())) << "drawn at every frame, never run, for " << held << " frames";
    EXPECT_GE(held, ShaderCacheFile::UndrawnFrames) << "a module drawn and not run holds the mark for its window";

    // Each frame looked at while its draws run and after its present.
    const auto drawsRaiseNothing = [&](const PipelineStateObject* aPSO, unsigned aFrames, const char* aWhen) {
        unsigned raisedAt = 0;
        for (unsigned frame = 1; frame <= aFrames && raisedAt == 0; ++frame)
        {
            bool raised = false;
            Frame(aPSO, [&] { raised = std::filesystem::exists(Mark()); });
            if (raised || std::filesystem::exists(Mark()))
                raisedAt = frame;
        }
        EXPECT_EQ(raisedAt, 0u) << aWhen << ": the mark stood again at its frame " << raisedAt;
    };
    drawsRaiseNothing(&clipped, ShaderCacheFile::UndrawnFrames + 2 * ourCountFrames, "the same draws going on");
    drawsRaiseNothing(nullptr, ShaderCacheFile::UndrawnFrames - 1, "one frame short of a window without a draw");
    drawsRaiseNothing(&clipped, ourCountFrames, "drawn again after fewer than its undrawn frames");
    EXPECT_TRUE(guard->NeedsNoting()) << "dormant, not proven: its draws are still counted";

    // A whole window without a draw: the next draw of it raises the mark before the GL sees it.
    drawsRaiseNothing(nullptr, ShaderCacheFile::UndrawnFrames, "a window without a draw");
    bool raised = false;
    Frame(&clipped, [&] { raised = std::filesystem::exists(Mark()); });
    EXPECT_TRUE(raised) << "drawn after a whole window of frames without a draw";
    EXPECT_TRUE(guard->NeedsNoting());

    // Let go again by the same draws, then run by a draw while dormant: proven, so a read of it
    // (a level's) holds nothing and the frame after the read takes the mark it raised down.
    held = 0;
    while (std::filesystem::exists(Mark()) && held < ShaderCacheFile::UndrawnFrames + ourCountFrames)
    {
        Frame(&clipped);
        ++held;
    }
    ASSERT_FALSE(std::filesystem::exists(Mark())) << "let go again";
    drawsRaiseNothing(&covering, 1, "a dormant module run by a draw drawn within its window");
    for (int frame = 0; frame < ourCountFrames && guard->NeedsNoting(); ++frame)
        Frame(nullptr);
    EXPECT_FALSE(guard->NeedsNoting()) << "a draw that ran the dormant module proved it";
    myShaders[1] = Load(ourShaders[1]);
    EXPECT_TRUE(std::filesystem::exists(Mark())) << "a read after the mark came down raises it";
    Frame(nullptr);
    EXPECT_FALSE(std::filesystem::exists(Mark())) << "a proven module read again holds nothing";
}
