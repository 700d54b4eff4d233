// GraphicsEngine::Initialize headless: every shared resource of the frame made from the engine's
// own shaders and generated textures, the kernel, the sizes, and what a missing piece costs.

#include "EngineTreeSupport.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace
{
using CommonUtilities::Vector4;
using TestSupport::LogCapture;

// One engine per test on a tree of the engine's shaders and generated textures and models,
// minus what the test leaves out.
class GraphicsEngineInitialize : public ::testing::Test
{
protected:
    // Each test needs offscreen SDL video, and when it cannot start the failure carries SDL's own
    // error text.
    void SetUp() override { ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError(); }
    void TearDown() override
    {
        // The tree is released before video stops, so the window it opened is gone while SDL video
        // is still up.
        myTree.reset();
        RhiTest::StopOffscreenVideo();
    }

    // The tree, registry and window; false when the content the test needs was never built.
    bool Prepare(unsigned aWidth, unsigned aHeight, const std::set<std::string>& someLeftOut = {})
    {
        myTree = std::make_unique<GraphicsTest::EngineTree>();
        // The tree is made before this check, so a skipped test still has one for TearDown to
        // reset.
        if (!GraphicsTest::EngineTree::HasEngineShaders())
            return false;
        myTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        // Each left-out name deletes its .hlsl from the copied shaders, so that shader asset
        // cannot be found during Initialize.
        for (const std::string& name : someLeftOut)
            std::filesystem::remove(myTree->AssetRoot() / "Shaders" / "Shaders" / (name + ".hlsl"));
        // Only the default textures, the no-material texture, the two noise textures and the cube
        // model are copied. Any stem named in someLeftOut is dropped, so {"SM_Cube"} leaves the
        // Models folder empty.
        const auto keep = [&someLeftOut](const std::filesystem::path& aFile) {
            const std::string stem = aFile.stem().string();
            return !someLeftOut.contains(stem) &&
                   (stem.starts_with("T_DefaultTexture") || stem == "T_NoMaterial_C" || stem == "T_BlueNoise128" ||
                    stem == "T_PerlinNoise256" || stem == "SM_Cube");
        };
        myTree->CopyGenerated("Textures", keep);
        myTree->CopyGenerated("Models", keep);
        // Scanning registers the copied files before the engine exists, so Initialize can look
        // them up by name.
        myTree->Scan();
        myWindow = &myTree->OpenWindow(aWidth, aHeight);
        // Create only makes the singleton. Each test calls Initialize itself with the window
        // opened here.
        GraphicsEngine::Create();
        return true;
    }

    static GraphicsEngine& Engine() { return *GraphicsEngine::Get(); }

    std::unique_ptr<GraphicsTest::EngineTree> myTree;
    VimoWindow* myWindow = nullptr;
};

// This expands to a bare if statement. GTEST_SKIP returns from the test body, so a skip inside a
// loop ends the whole test.
#define PREPARE_OR_SKIP(...)                                                                                           \
    if (!Prepare(__VA_ARGS__))                                                                                         \
    GTEST_SKIP() << "the engine's shader set is not in Assets/Shaders"

// The test pins the frame's shared resources: every PSO slot is filled, there are 10 constant
// buffers whose names and byte sizes follow slot order, there are 9 samplers in a fixed order, and
// there are three default materials. It also covers the GBuffer, LUT and skybox.
TEST_F(GraphicsEngineInitialize, MakesEverySharedResourceOfTheFrame)
{
    PREPARE_OR_SKIP(32, 32);
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));

    for (std::size_t slot = 0; slot < static_cast<std::size_t>(PsoSlot::Count); ++slot)
        EXPECT_NE(Engine().GetPSO(static_cast<PsoSlot>(slot)), nullptr) << "PSO slot " << slot;
    // The slot count is fixed here, so adding a PSO slot also means updating this test.
    EXPECT_EQ(static_cast<std::size_t>(PsoSlot::Count), 35u);

    // Entries are indexed by constant buffer slot, so their order here must follow the engine's
    // slot order.
    const std::pair<const char*, std::uint64_t> buffers[] = {
        {"Frame Buffer", 176},    {"Object Buffer", 160},     {"Animation Buffer", 8192},  {"Material Buffer", 128},
        {"Light Buffer", 2048},   {"Cascade Buffer", 16},     {"PostProcess Buffer", 288}, {"Video Player Buffer", 16},
        {"Game Info Buffer", 48}, {"Distance Fog Buffer", 32}};
    EXPECT_EQ(Engine().GetConstantBufferCount(), 10u);
    for (std::uint8_t slot = 0; slot < 10; ++slot)
    {
        const GPUBuffer* buffer = Engine().GetConstantBuffer(slot);
        ASSERT_NE(buffer, nullptr) << "slot " << int(slot);
        EXPECT_EQ(buffer->myName, buffers[slot].first);
        EXPECT_EQ(buffer->myByteSize, buffers[slot].second) << buffer->myName;
    }

    const char* samplers[] = {"TrilinearWrap", "TrilinearClamp", "PointWrap",       "PointClamp",      "LinearWrap",
                              "LinearClamp",   "ShadowSampler",  "LinearPointWrap", "LinearPointClamp"};
    ASSERT_EQ(Engine().GetSamplers().size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(Engine().GetSamplers()[i].myName, samplers[i]);
    // Index 6 is the shadow sampler, the only one checked for a comparison function and address
    // mode.
    EXPECT_EQ(Engine().GetSamplers()[6].myComparisonFunc, 4);
    EXPECT_EQ(Engine().GetSamplers()[6].myAddressMode, 4);

    for (const auto& material : {Engine().GetForwardDefaultMaterial(), Engine().GetDeferredDefaultMaterial(),
                                 Engine().GetDeferredNoMaterial()})
    {
        ASSERT_NE(material, nullptr);
        EXPECT_NE(material->GetTexture("AlbedoTexture"), nullptr) << material->GetName();
        EXPECT_NE(material->GetTexture("NormalTexture"), nullptr) << material->GetName();
        EXPECT_EQ(material->GetTexture("EffectsTexture"), nullptr) << material->GetName();
    }
    EXPECT_EQ(Engine().GetForwardDefaultMaterial()->GetName(), "Forward_DefaultMaterial");
    // The no-material albedo comes from T_NoMaterial_C, so it is a different texture from the
    // default albedo.
    EXPECT_NE(Engine().GetDeferredNoMaterial()->GetTexture("AlbedoTexture"),
              Engine().GetDeferredDefaultMaterial()->GetTexture("AlbedoTexture"));
    EXPECT_EQ(Engine().GetDefaultEffectsTexture(), nullptr);
    // The post-process matrix starts out as a default-constructed Matrix4x4.
    EXPECT_EQ(Engine().GetPostProcessBufferData().myMatrix.myData, CommonUtilities::Matrix4x4<float>().myData);
    ASSERT_NE(Engine().GetGBuffer(), nullptr);
    // The GBuffer follows the window width of 32.
    EXPECT_EQ(Engine().GetGBuffer()->myWidth, 32u);
    ASSERT_NE(Engine().GetRenderTarget(RenderTargetSlot::LUT), nullptr);
    // The BRDF table is 512 by 512 whatever the window size.
    EXPECT_EQ(Engine().GetRenderTarget(RenderTargetSlot::LUT)->GetSize(), (CommonUtilities::Vector2<float>{512, 512}));
    EXPECT_NE(Engine().GetSkybox(), nullptr);
}

TEST_F(GraphicsEngineInitialize, ACleanStartLogsNoWarningAndNoError)
{
    PREPARE_OR_SKIP(32, 32);
    LogCapture log;
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    // The forward default material reads the environment cube and BRDF table (t61, t62), which
    // the engine binds itself.
    EXPECT_EQ(log.Count("[ WARNING ]"), 0u) << log.Text();
    EXPECT_EQ(log.Count("[  ERROR  ]"), 0u) << log.Text();
}

// The sample kernel comes from a fixed seed and is scaled into lengths in [0.25, 1). Sample 0 has
// equal x, y and z and a w of 0, so its length is x·√3: 0.4971233 × 1.7320508 ≈ 0.8610427. A fresh
// engine must rebuild the same values exactly.
TEST_F(GraphicsEngineInitialize, TheKernelIsScaledFromTheDefaultSeedTheSameEveryRun)
{
    PREPARE_OR_SKIP(16, 16);
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    const PostProcessBufferData first = Engine().GetPostProcessBufferData();
    EXPECT_NEAR(first.myKernel[0].Length(), 0.8610427f, 1e-6f);
    EXPECT_NEAR(first.myKernel[1].Length(), 0.3516077f, 1e-6f);
    for (float component : {first.myKernel[0].x, first.myKernel[0].y, first.myKernel[0].z})
        EXPECT_NEAR(component, 0.4971233f, 1e-6f);
    EXPECT_EQ(first.myKernel[0].w, 0.0f);
    for (const Vector4<float>& sample : first.myKernel)
    {
        EXPECT_GE(sample.Length(), 0.25f - 1e-6f);
        EXPECT_LT(sample.Length(), 1.0f);
    }

    // A destroyed and recreated engine on the same window has to produce the kernel again from
    // scratch.
    GraphicsEngine::Destroy();
    GraphicsEngine::Create();
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    for (std::size_t i = 0; i < first.myKernel.size(); ++i)
        EXPECT_EQ(Engine().GetPostProcessBufferData().myKernel[i], first.myKernel[i]) << "sample " << i;
}

// Reduced targets divide the width with integer division, so 1281 / 2 = 640 and 1281 / 4 = 320.
// The full-screen target and the HDR buffer keep all 1281 pixels.
TEST_F(GraphicsEngineInitialize, AnOddWidthHalvesAndQuartersByTruncation)
{
    PREPARE_OR_SKIP(1281, 8);
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    EXPECT_EQ(Engine().GetRenderTarget(RenderTargetSlot::HalfScreen)->myResource->GetDesc().myWidth, 640u);
    EXPECT_EQ(Engine().GetRenderTarget(RenderTargetSlot::HalfScreen2)->myResource->GetDesc().myWidth, 640u);
    EXPECT_EQ(Engine().GetRenderTarget(RenderTargetSlot::QuarterScreen)->myResource->GetDesc().myWidth, 320u);
    EXPECT_EQ(Engine().GetRenderTarget(RenderTargetSlot::FullScreen)->myResource->GetDesc().myWidth, 1281u);
    EXPECT_EQ(Engine().GetHDRBuffer()->myResource->GetDesc().myWidth, 1281u);
}

// A missing cube model is not fatal. Initialize still succeeds, logs one error and leaves the
// skybox null.
TEST_F(GraphicsEngineInitialize, WithoutTheCubeModelItSucceedsWithoutASkyboxAndOneError)
{
    PREPARE_OR_SKIP(16, 16, {"SM_Cube"});
    LogCapture log;
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    EXPECT_EQ(log.Count("Could not get asset 'SM_Cube' to use for GraphicsEngine Skybox!"), 1u);
    EXPECT_EQ(Engine().GetSkybox(), nullptr);
}

// Without the default albedo file, the default albedo texture is null. The deferred default
// material is still made, with a null albedo but a normal texture.
TEST_F(GraphicsEngineInitialize, WithoutTheDefaultAlbedoTheMaterialsExistWithAnEmptyAlbedo)
{
    PREPARE_OR_SKIP(16, 16, {"T_DefaultTexture_C"});
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    EXPECT_EQ(Engine().GetDefaultAlbedoTexture(), nullptr);
    ASSERT_NE(Engine().GetDeferredDefaultMaterial(), nullptr);
    EXPECT_EQ(Engine().GetDeferredDefaultMaterial()->GetTexture("AlbedoTexture"), nullptr);
    EXPECT_NE(Engine().GetDeferredDefaultMaterial()->GetTexture("NormalTexture"), nullptr);
    // The no-material texture is its own file.
    EXPECT_NE(Engine().GetDeferredNoMaterial()->GetTexture("AlbedoTexture"), nullptr);
}

// Missing noise textures produce warnings only, and Initialize still returns true.
TEST_F(GraphicsEngineInitialize, MissingNoiseTexturesOnlyWarn)
{
    PREPARE_OR_SKIP(16, 16, {"T_BlueNoise128", "T_PerlinNoise256"});
    LogCapture log;
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    EXPECT_TRUE(log.Contains("Could not load blue noise texture 'T_BlueNoise128'! Some visual oddities may occur."));
    EXPECT_TRUE(
        log.Contains("Could not load perlin noise texture 'T_PerlinNoise256'! Some visual oddities may occur."));
}

// Each case removes one shader and expects startup to fail with two lines. One names the shader
// asset, and the other names the first pipeline state that uses it.
TEST_F(GraphicsEngineInitialize, AMissingPassShaderFailsStartUpNamingItAndItsPipelineState)
{
    // The first pipeline state to name each shader: a frame pass, an override, the BRDF table's,
    // the full-screen vertex shader and a geometry stage.
    const std::pair<const char*, const char*> cases[] = {
        {"Luminance_PS", "LuminancePSO"}, {"Bloom_PS", "BloomPSO"},       {"Shadow_GS", "ShadowPSO"},
        {"BRDF_LUT_PS", "LUT PSO"},       {"FullTexture_VS", "VideoPSO"}, {"Debug_Lines_GS", "Debug_Lines_PSO"},
    };
    for (const auto& [shader, pso] : cases)
    {
        // Failures inside the loop are labelled with the shader being removed.
        SCOPED_TRACE(shader);
        // Dropping the previous tree means each case starts from a full copy that lacks only its
        // own shader.
        myTree.reset();
        PREPARE_OR_SKIP(16, 16, {shader});
        LogCapture log;
        EXPECT_FALSE(Engine().Initialize(myWindow->GetHWND()));
        // Exactly one of each line is expected, so the shader is reported once rather than once
        // for every pipeline state that names it.
        EXPECT_EQ(log.Count(fmt::format("Could not get Shader Asset '{}'!", shader)), 1u);
        EXPECT_EQ(log.Count(fmt::format("Could not create the pipeline state '{}'! Its shader '{}' did not load.", pso,
                                        shader)),
                  1u);
    }
}

// Without Deferred_Default_PS the deferred default material cannot be made, and startup fails with
// a line naming it.
TEST_F(GraphicsEngineInitialize, ADefaultMaterialThatCannotBeMadeFailsStartUpByName)
{
    PREPARE_OR_SKIP(16, 16, {"Deferred_Default_PS"});
    LogCapture log;
    EXPECT_FALSE(Engine().Initialize(myWindow->GetHWND()));
    EXPECT_TRUE(log.Contains("Could not create the default material 'Deferred_DefaultMaterial'!"));
}

// Passing a null window handle makes RHI start-up fail, and Initialize returns false with its log
// line.
TEST_F(GraphicsEngineInitialize, AnRhiThatCannotStartFailsWithItsLine)
{
    PREPARE_OR_SKIP(16, 16);
    LogCapture log;
    // A window without GL cannot carry the RHI.
    EXPECT_FALSE(Engine().Initialize(nullptr));
    EXPECT_TRUE(log.Contains("Could not initialize the RHI!"));
}

// Texel (511, 0) is the highest N·V at zero roughness. The top byte holds the first channel, the
// scale, and the next byte holds the bias, following the packing used for the expected value
// further down. A reading of 250 or more out of 255 means a scale of about 0.98 to 1, and 5 or
// less means a bias of about 0.
TEST_F(GraphicsEngineInitialize, TheBRDFTableHoldsScaleOneAndBiasZeroAtNormalIncidenceAndNoRoughness)
{
    PREPARE_OR_SKIP(16, 16);
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    PixelImage lut;
    ASSERT_TRUE(lut.ReadBack(*Engine().GetRHI(), *Engine().GetRenderTarget(RenderTargetSlot::LUT)));
    // N·V grows to the right, roughness downwards.
    const std::uint32_t texel = lut.GetPixel(511, 0);
    EXPECT_GE(texel >> 24, 250u);
    EXPECT_LE((texel >> 16) & 0xff, 5u);
}

TEST_F(GraphicsEngineInitialize, TheFramesFirstListClearsItsTargetsAndKeepsTheCarriedOnes)
{
    PREPARE_OR_SKIP(16, 16);
    ASSERT_TRUE(Engine().Initialize(myWindow->GetHWND()));
    Texture* cleared[] = {Engine().GetHDRBuffer(), Engine().GetRenderTarget(RenderTargetSlot::SSAO),
                          Engine().GetRenderTarget(RenderTargetSlot::Luminance),
                          Engine().GetRenderTarget(RenderTargetSlot::HalfScreen)};
    Texture* kept[] = {Engine().GetRenderTarget(RenderTargetSlot::LastFrameBloom),
                       Engine().GetRenderTarget(RenderTargetSlot::LUT)};
    PixelImage lutBefore;
    // The LUT is read back before any frame work, so it can be compared pixel for pixel
    // afterwards.
    ASSERT_TRUE(lutBefore.ReadBack(*Engine().GetRHI(), *kept[1]));

    // Paint every target a grey that none of them clears to.
    {
        GraphicsCommandList list;
        ASSERT_TRUE(Engine().CreateGraphicsCommandList("Paint", list));
        for (Texture* texture : {cleared[0], cleared[1], cleared[2], cleared[3], kept[0]})
        {
            // The clear colour is swapped to grey only while the clear is recorded, then restored.
            // The later checks compare against each target's real clear colour, and the bloom
            // check relies on the grey being taken when the clear is recorded.
            const std::array<float, 4> clear = texture->myClearColor;
            texture->myClearColor = {0.5f, 0.5f, 0.5f, 0.5f};
            list.ClearRenderTarget(*texture);
            texture->myClearColor = clear;
        }
        list.Finish();
        Engine().ExecuteCommandList(list);
    }

    GraphicsCommandList frame;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Objects CommandList", frame));
    // This is the list under test. Everything painted before it counts as earlier frame content.
    Engine().PrepareFrameCommandList(frame);
    frame.Finish();
    Engine().ExecuteCommandList(frame);

    for (Texture* texture : cleared)
    {
        PixelImage image;
        ASSERT_TRUE(image.ReadBack(*Engine().GetRHI(), *texture));
        const std::array<float, 4>& clear = texture->myClearColor;
        // Each channel is multiplied by 255, truncated and packed with red in the top byte. A
        // clear of {0, 0, 0, 1} becomes 0x000000FF.
        const std::uint32_t expected = (static_cast<std::uint32_t>(clear[0] * 255.0f) << 24) |
                                       (static_cast<std::uint32_t>(clear[1] * 255.0f) << 16) |
                                       (static_cast<std::uint32_t>(clear[2] * 255.0f) << 8) |
                                       static_cast<std::uint32_t>(clear[3] * 255.0f);
        EXPECT_EQ(image.GetPixel(3, 3), expected) << RHI::GetDebugName(texture->myResource.get());
    }
    PixelImage bloom;
    ASSERT_TRUE(bloom.ReadBack(*Engine().GetRHI(), *kept[0]));
    // A grey of 0.5 reads back as 0x80 in the red byte, so the carried bloom target was not
    // cleared by the frame list.
    EXPECT_EQ(bloom.GetPixel(3, 3) >> 24, 0x80u) << "last frame's bloom keeps its picture";
    PixelImage lutAfter;
    ASSERT_TRUE(lutAfter.ReadBack(*Engine().GetRHI(), *kept[1]));
    // The whole LUT must match its earlier readback, so the frame list neither clears nor redraws
    // it.
    EXPECT_EQ(lutAfter.GetPixels(), lutBefore.GetPixels());
}
} // namespace
