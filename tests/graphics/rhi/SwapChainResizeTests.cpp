/*
 * Checks that resizing the swap chain rebuilds the back and depth buffers at the new size, and
 * that the graphics command lists passed in keep their names but are emptied. A zero width is
 * refused with a warning, and nothing changes. A 48 x 20 resize then replaces the buffers and
 * their views. A clear recorded afterwards is read back before presenting.
 */
#include "RhiTestSupport.h"

#include <vector>

using namespace RhiTest;

namespace
{
// Its own window and RHI: the resize changes the back buffer every other suite draws to.
class SwapChainResizeTest : public EngineTest::SdlTest
{
};
} // namespace

TEST_F(SwapChainResizeTest, AfterAResizeTheListsKeepTheirNamesAndTheBuffersHaveTheNewSize)
{
    VimoWindow window;
    window.SetSize({32u, 32u});
    Texture backBuffer;
    Texture depthBuffer;
    RHI rhi;
    ASSERT_TRUE(rhi.Initialize(window.GetHWND(), false, &backBuffer, &depthBuffer));
    GraphicsCommandList main;
    GraphicsCommandList objects;
    rhi.CreateGraphicsCommandList("Main Command List", &main);
    rhi.CreateGraphicsCommandList("Objects CommandList", &objects);
    main.ClearRenderTarget(backBuffer);

    // The scope raises the RHI log verbosity so that the refusal warning reaches the LogCapture
    // below.
    ScopedVerbosity warnings(LogRhi, 3);
    LogCapture log;
    EXPECT_FALSE(rhi.ResizeSwapChain(0, 20, &backBuffer, &depthBuffer, {&main, &objects}));
    EXPECT_TRUE(log.Contains("Tried to Resize Buffers but aNewHeight or aNewWidth was 0 or less! Ignoring."));
    // After the refused resize, the clear recorded before it is still the list's one command.
    EXPECT_EQ(main.GetCommandCount(), 1u);
    EXPECT_EQ(backBuffer.myResource->GetDesc().myWidth, 32u);

    ASSERT_TRUE(rhi.ResizeSwapChain(48, 20, &backBuffer, &depthBuffer, {&main, &objects}));
    EXPECT_EQ(main.GetName(), "Main Command List");
    EXPECT_EQ(objects.GetName(), "Objects CommandList");
    EXPECT_TRUE(main.IsCreated());
    // The successful resize resets each list, so the earlier clear is gone and must be recorded
    // again.
    EXPECT_EQ(main.GetCommandCount(), 0u);
    EXPECT_EQ(backBuffer.myResource->GetDesc().myWidth, 48u);
    EXPECT_EQ(backBuffer.myViewport.myHeight, 20.0f);
    EXPECT_EQ(depthBuffer.myResource->GetDesc().myHeight, 20u);
    EXPECT_EQ(depthBuffer.myResource->GetDesc().myFormat, DxgiFormat::R32_Typeless);
    EXPECT_EQ(RHI::GetDebugName(depthBuffer.myDepthStencilView.get()), "DepthBuffer_DSV");
    EXPECT_EQ(RHI::GetDebugName(backBuffer.myRenderTargetView.get()), "Backbuffer RTV");

    // Recorded again, the list draws into the new back buffer, which presents.
    backBuffer.myClearColor = {0.0f, 1.0f, 0.0f, 1.0f};
    main.ClearRenderTarget(backBuffer);
    main.ClearDepthStencil(depthBuffer);
    main.Finish();
    rhi.ExecuteCommandList(&main);
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(rhi, backBuffer));
    EXPECT_EQ(image.GetWidth(), 48u);
    // (47, 19) is the last texel of the 48 x 20 buffer, so green there shows the clear covered the
    // whole new size.
    EXPECT_EQ(image.GetPixel(47, 19), Green);
    rhi.Present(VSyncMode::Off);
}
