// The graphics engine's lifetime, settings and slot table, without a GPU.

#include "foundation/GraphicsLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;

// Every test starts and ends without an instance.
class GraphicsEngineLifecycle : public testing::Test
{
protected:
    // Destroys only when an instance exists, so tests that already destroyed it do not add the "no
    // instance exists" line that other tests count.
    void TearDown() override
    {
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
    }
};

TEST_F(GraphicsEngineLifecycle, ASecondCreateLogsAndReturnsTheFirstInstanceUntouched)
{
    GraphicsEngine* first = GraphicsEngine::Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GraphicsEngine::Get(), first);
    // Changed before the second Create, so the unchanged value read back shows the first instance
    // was returned, not reset.
    first->myToneMapper = GraphicsEngine::ToneMapper::ACES;

    LogCapture log;
    GraphicsEngine* second = GraphicsEngine::Create();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->myToneMapper, GraphicsEngine::ToneMapper::ACES);
    EXPECT_EQ(log.Count("GraphicsEngine::Create() called twice! That's bad."), 1u);
}

TEST_F(GraphicsEngineLifecycle, DestroyTwiceOnlyLogsTheSecondTime)
{
    GraphicsEngine::Create();
    LogCapture log;
    // The first Destroy leaves Get() at null and logs nothing about a missing instance. Only the
    // second call logs that line, once.
    GraphicsEngine::Destroy();
    EXPECT_EQ(GraphicsEngine::Get(), nullptr);
    EXPECT_FALSE(log.Contains("no instance exists"));
    GraphicsEngine::Destroy();
    EXPECT_EQ(log.Count("GraphicsEngine::Destroy() called but no instance exists! Was it called twice or was engine "
                        "never created?"),
              1u);
}

// At default verbosity the created and destroyed lines are filtered out. Raising LogGraphicsEngine
// to 4 lets both through.
TEST_F(GraphicsEngineLifecycle, CreatedAndDestroyedLinesAreLevelFourSoHiddenByDefault)
{
    {
        LogCapture log;
        GraphicsEngine::Create();
        GraphicsEngine::Destroy();
        EXPECT_FALSE(log.Contains("GraphicsEngine created."));
        EXPECT_FALSE(log.Contains("GraphicsEngine destroyed."));
    }
    ScopedVerbosity verbose(LogGraphicsEngine, 4);
    LogCapture log;
    GraphicsEngine::Create();
    GraphicsEngine::Destroy();
    EXPECT_TRUE(log.Contains("GraphicsEngine created."));
    EXPECT_TRUE(log.Contains("GraphicsEngine destroyed."));
}

TEST_F(GraphicsEngineLifecycle, ANewEngineHoldsTheSettingAndFogDefaultsAndNothingElse)
{
    GraphicsEngine& engine = *GraphicsEngine::Create();
    EXPECT_EQ(engine.myDebugRenderPass, GraphicsEngine::DebugRenderPass::All);
    EXPECT_EQ(engine.myToneMapper, GraphicsEngine::ToneMapper::Lottes);
    EXPECT_EQ(engine.myFXAA, GraphicsEngine::FXAAMode::On);
    EXPECT_EQ(engine.myVSyncMode, 0);
    EXPECT_EQ(engine.myBloom, 1);
    EXPECT_EQ(engine.mySSAO, 1);
    EXPECT_EQ(engine.myDistanceFog, 0);

    // Laid out as SetDistanceFog fills it: colour 0, 0, 0, then 1, 0, 1 in the three scalar
    // places, then two zero floats that fill the 32-byte block.
    const std::array<float, 8> fog = engine.GetDistanceFogBufferData();
    EXPECT_EQ(fog, (std::array<float, 8>{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}));

    EXPECT_EQ(engine.GetRHI(), nullptr);
    EXPECT_EQ(engine.GetVideo(), nullptr);
    EXPECT_EQ(engine.GetConstantBufferCount(), 0u);
    EXPECT_TRUE(engine.GetSamplers().empty());
    EXPECT_EQ(engine.GetPSO(PsoSlot::Shadow), nullptr);
    EXPECT_EQ(engine.GetGBuffer(), nullptr);
    EXPECT_EQ(engine.GetDefaultEffectsTexture(), nullptr);
    EXPECT_EQ(engine.GetDeferredDefaultMaterial(), nullptr);
    // Without a back buffer there is no size yet, and no window to ask.
    EXPECT_EQ(engine.GetResolution(), (CommonUtilities::Vector2<unsigned>{0u, 0u}));
    EXPECT_EQ(engine.GetClientSize(), (CommonUtilities::Vector2<unsigned>{0u, 0u}));
}

TEST_F(GraphicsEngineLifecycle, DistanceFogIsStoredInTheOrderItIsGiven)
{
    GraphicsEngine& engine = *GraphicsEngine::Create();
    // The colour (0.25, 0.5, 0.75) and the scalars 0.9, 0.1, 2.0 land in the first six floats in
    // the order given, and the last two stay 0.
    engine.SetDistanceFog({0.25f, 0.5f, 0.75f}, 0.9f, 0.1f, 2.0f);
    EXPECT_EQ(engine.GetDistanceFogBufferData(),
              (std::array<float, 8>{0.25f, 0.5f, 0.75f, 0.9f, 0.1f, 2.0f, 0.0f, 0.0f}));
    static_assert(sizeof(std::array<float, 8>) == 32, "the fog block is 32 bytes");
}

TEST_F(GraphicsEngineLifecycle, TheDebugRenderPassWrapsBothWays)
{
    GraphicsEngine& engine = *GraphicsEngine::Create();
    // Stepping back from All, the first pass, wraps to Bloom, the last; stepping forward from
    // Bloom wraps back to All.
    engine.StepDebugRenderPass(-1);
    EXPECT_EQ(engine.myDebugRenderPass, GraphicsEngine::DebugRenderPass::Bloom);
    EXPECT_EQ(GraphicsEngine::GetDebugRenderPassName(engine.myDebugRenderPass), "Bloom");
    engine.StepDebugRenderPass(1);
    EXPECT_EQ(engine.myDebugRenderPass, GraphicsEngine::DebugRenderPass::All);
    EXPECT_EQ(GraphicsEngine::GetDebugRenderPassName(GraphicsEngine::DebugRenderPass::All), "All");
    EXPECT_EQ(GraphicsEngine::GetDebugRenderPassName(GraphicsEngine::DebugRenderPass::Luminance),
              "Luminance (for bloom)");
    // A value past the last pass has an empty name rather than failing.
    EXPECT_EQ(GraphicsEngine::GetDebugRenderPassName(static_cast<GraphicsEngine::DebugRenderPass>(11)), "");
}

TEST_F(GraphicsEngineLifecycle, UpdatingASlotWithoutABufferReturnsFalseAndRecordsNothing)
{
    GraphicsEngine& engine = *GraphicsEngine::Create();
    GraphicsCommandList list;
    const std::array<float, 4> data{1.0f, 2.0f, 3.0f, 4.0f};
    LogCapture log;
    // Fails on the missing slot before the empty command list is used, and logs the slot by
    // number.
    EXPECT_FALSE(engine.UpdateConstantBuffer(list, 10, data.data(), sizeof(data), 10, ShaderStageFlags::Pixel));
    EXPECT_TRUE(log.Contains("Requested update to Constant Buffer '10' failed because this Buffer does not exist!"));
}

// With no RHI set, each creator returns false and logs the requested name in quotes, and no buffer
// is added to the slot table.
TEST_F(GraphicsEngineLifecycle, CreatorsWithoutAnRhiFailWithALineInsteadOfCrashing)
{
    GraphicsEngine& engine = *GraphicsEngine::Create();
    LogCapture log;
    EXPECT_FALSE(engine.CreateConstantBuffer(0, "Frame Buffer", 176));
    EXPECT_FALSE(engine.CreateSampler(SamplerDesc{"PointWrap", 0x0, 1, 1, {1.0f, 1.0f, 1.0f, 1.0f}}));
    GraphicsCommandList list;
    EXPECT_FALSE(engine.CreateGraphicsCommandList("Main Command List", list));
    EXPECT_EQ(engine.GetConstantBufferCount(), 0u);
    EXPECT_TRUE(log.Contains("'Frame Buffer'"));
    EXPECT_TRUE(log.Contains("'PointWrap'"));
    EXPECT_TRUE(log.Contains("'Main Command List'"));
}
} // namespace
