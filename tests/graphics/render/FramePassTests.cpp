// What the frame passes share: resizing the frame's targets, the video pass, and the refused
// depth copy before the player.

#include "graphics/render/RenderTestSupport.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/VideoFrameSource.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace
{
using namespace RenderTest;
using TestSupport::LogCapture;

// Reads the width and height from the texture's RHI description as one pair, so a single EXPECT_EQ
// checks both. aTexture and its myResource must be non-null.
std::pair<std::uint32_t, std::uint32_t> SizeOf(const Texture* aTexture)
{
    const RhiTextureDesc& desc = aTexture->myResource->GetDesc();
    return {desc.myWidth, desc.myHeight};
}

// Raises the engine's log verbosity for the test's life, so level-4 and -5 lines are written.
struct VerboseEngineLog
{
    // The current verbosity is loaded into mySaved before the body raises it to 5, and the
    // destructor writes the saved value back.
    VerboseEngineLog() : mySaved(LogGraphicsEngine.myVerbosity.load()) { LogGraphicsEngine.myVerbosity = 5; }
    ~VerboseEngineLog() { LogGraphicsEngine.myVerbosity = mySaved; }
    std::uint8_t mySaved;
};

class FramePass : public RenderSuite
{
protected:
    // Resizes only when a test left another size, because a same-size ResizeBuffers just logs that
    // it is ignoring the call. The video source is cleared so the engine keeps no pointer to a
    // test's local FakeVideo after it is destroyed.
    void TearDown() override
    {
        // The suite's engine is shared: leave it at the size every test expects.
        if (Engine().GetResolution().x != Width || Engine().GetResolution().y != Height)
            Engine().ResizeBuffers(Width, Height, {});
        Engine().SetVideoFrameSource(nullptr);
    }
};

// Resizes to an odd 1921 × 1081 so the derived sizes show how they round. Half targets get 1921 /
// 2 = 960 and 1081 / 2 = 540, and quarter targets get 480 and 270, so the division truncates. The
// LUT stays 512 × 512 and the shadow map keeps its own 256 × 256.
TEST_F(FramePass, ResizeGivesFullHalfAndQuarterTargetsAndKeepsTheTableAndShadowMaps)
{
    VerboseEngineLog verbose;
    Texture shadowMap;
    ASSERT_TRUE(Engine().CreateShadowMap("Resize_SM", 256.0f, shadowMap, false));
    GraphicsCommandList list;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Main Command List", list));
    {
        LogCapture log;
        // The list is passed in so the resize makes it again, which the IsCreated check below
        // relies on.
        Engine().ResizeBuffers(1921, 1081, {&list});
        EXPECT_TRUE(log.Contains("Resized Buffers to (1921x1081).")) << log.Text();
    }
    EXPECT_TRUE(list.IsCreated()) << "the list is made again";
    const std::pair<std::uint32_t, std::uint32_t> full{1921, 1081};
    EXPECT_EQ(SizeOf(Engine().GetBackBuffer()), full);
    EXPECT_EQ(SizeOf(Engine().GetDepthBuffer()), full);
    EXPECT_EQ(Engine().GetGBuffer()->myWidth, 1921u);
    EXPECT_EQ(Engine().GetGBuffer()->myHeight, 1081u);
    EXPECT_EQ(SizeOf(Engine().GetHDRBuffer()), full);
    EXPECT_EQ(SizeOf(Engine().GetDepthBufferBeforePlayer()), full);
    for (RenderTargetSlot slot : {RenderTargetSlot::SSAO, RenderTargetSlot::Luminance, RenderTargetSlot::LastFrameBloom,
                                  RenderTargetSlot::FullScreen})
        EXPECT_EQ(SizeOf(Engine().GetRenderTarget(slot)), full) << int(slot);
    for (RenderTargetSlot slot : {RenderTargetSlot::HalfScreen, RenderTargetSlot::HalfScreen2})
        EXPECT_EQ(SizeOf(Engine().GetRenderTarget(slot)), (std::pair<std::uint32_t, std::uint32_t>{960, 540}));
    for (RenderTargetSlot slot : {RenderTargetSlot::QuarterScreen, RenderTargetSlot::QuarterScreen2})
        EXPECT_EQ(SizeOf(Engine().GetRenderTarget(slot)), (std::pair<std::uint32_t, std::uint32_t>{480, 270}));
    EXPECT_EQ(SizeOf(Engine().GetRenderTarget(RenderTargetSlot::LUT)),
              (std::pair<std::uint32_t, std::uint32_t>{512, 512}));
    EXPECT_EQ(SizeOf(&shadowMap), (std::pair<std::uint32_t, std::uint32_t>{256, 256}));

    {
        LogCapture log;
        // A second resize to the same size must log the refusal and must not log a resize.
        Engine().ResizeBuffers(1921, 1081, {&list});
        EXPECT_TRUE(log.Contains("Tried to Resize Buffers but new size is same as old size. Ignoring.")) << log.Text();
        EXPECT_FALSE(log.Contains("Resized Buffers to"));
    }

    // Back to the suite's size, the objects pass still copies its depth: both depth buffers match.
    Engine().ResizeBuffers(Width, Height, {});
    TestScene scene;
    LogCapture log;
    RenderObjects(scene);
    EXPECT_FALSE(log.Contains("Could not copy the depth buffer")) << log.Text();
    const std::vector<float> beforePlayer = ReadDepth(*Engine().GetDepthBufferBeforePlayer());
    // At least one texel below 1.0, the far end of the depth range, shows the objects' depth
    // reached the copy.
    EXPECT_LT(*std::min_element(beforePlayer.begin(), beforePlayer.end()), 1.0f);
}

TEST_F(FramePass, ARefusedDepthCopyIsReportedOnce)
{
    TestScene scene;
    RenderObjects(scene);
    const std::vector<float> before = ReadDepth(*Engine().GetDepthBufferBeforePlayer());
    // The copy's target alone at another size: the two descriptions differ.
    ASSERT_TRUE(Rhi().ResizeTexture(Width / 2, Height / 2, Engine().GetDepthBufferBeforePlayer()));
    LogCapture log;
    RenderObjects(scene);
    RenderObjects(scene);
    // Two frames with a mismatched target must produce the message once, not once per frame.
    EXPECT_EQ(log.Count("Could not copy the depth buffer into 'Z9DepthBufferBeforePlayer'"), 1u) << log.Text();
    // Halving both dimensions leaves a quarter of the texels, given an even Width and Height.
    EXPECT_EQ(ReadDepth(*Engine().GetDepthBufferBeforePlayer()).size(), before.size() / 4);
    ASSERT_TRUE(Rhi().ResizeTexture(Width, Height, Engine().GetDepthBufferBeforePlayer()));
}

// Reports a fixed 16 × 9 frame while its texture is 16 × 16. The test changes myState directly
// between cases.
class FakeVideo final : public VideoFrameSource
{
public:
    std::int32_t GetFrameState() const override { return myState; }
    int GetFrameWidth() const override { return 16; }
    int GetFrameHeight() const override { return 9; }
    const Texture* GetFrameTexture() const override { return &myTexture; }

    std::int32_t myState = 1;
    Texture myTexture;
};

TEST_F(FramePass, VideoDrawsOnlyWhilePlaying)
{
    FakeVideo video;
    // A 16×16 texture, the 16×9 picture at its top, all green.
    std::vector<std::uint8_t> texels(16 * 16 * 4, 0);
    for (std::size_t i = 0; i < texels.size(); i += 4)
    {
        texels[i + 1] = 255;
        texels[i + 3] = 255;
    }
    ASSERT_TRUE(Rhi().CreateTexture("FakeVideo", 16.0f, 16.0f, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource,
                                    &video.myTexture));
    ASSERT_TRUE(Rhi().UploadTexture(video.myTexture, texels.data(), texels.size()));
    Engine().SetVideoFrameSource(&video);

    const struct
    {
        std::int32_t myState;
        std::size_t myDraws;
    } cases[] = {{0, 0}, {2, 0}, {1, 1}};
    for (const auto& testCase : cases)
    {
        video.myState = testCase.myState;
        const std::vector<RhiCommand> commands =
            RecordAndRun([](GraphicsCommandList& aList) { Engine().RenderVideo(aList); }, true);
        EXPECT_EQ(CountCommands(commands, RhiCommandType::Draw), testCase.myDraws) << "state " << testCase.myState;
        // When nothing is drawn, not even state-setting commands may be recorded.
        EXPECT_EQ(commands.empty(), testCase.myDraws == 0)
            << "nothing at all is recorded in state " << testCase.myState;
    }
    // Playing: the 16:9 picture fills the 16:9 back buffer.
    const PixelImage image = Read(*Engine().GetBackBuffer());
    // The mask drops the low (alpha) byte, leaving red, green and blue in the high three bytes, so
    // 0x00ff0000 is pure green. The centre and two points 2 pixels from opposite corners show the
    // picture covers the whole buffer.
    EXPECT_EQ(image.GetPixel(Width / 2, Height / 2) & 0xffffff00u, 0x00ff0000u);
    EXPECT_EQ(image.GetPixel(2, 2) & 0xffffff00u, 0x00ff0000u);
    EXPECT_EQ(image.GetPixel(Width - 3, Height - 3) & 0xffffff00u, 0x00ff0000u);

    Engine().SetVideoFrameSource(nullptr);
    // With the source cleared, RenderVideo records no commands at all.
    EXPECT_TRUE(RecordAndRun([](GraphicsCommandList& aList) { Engine().RenderVideo(aList); }, true).empty());
}
} // namespace
