// The replayer keeps a clear pending until its target is next drawn to, sampled, copied, read
// back or presented: each of those sees the cleared texels, and nothing else changes.
#include "RhiTestSupport.h"

#include <epoxy/gl.h>

#include <functional>

using namespace RhiTest;

namespace
{
class PendingClearTest : public RhiSuite
{
protected:
    // Returns early if the RhiSuite set-up failed fatally, so none of the fixtures below are built
    // in that case.
    void SetUp() override
    {
        RhiSuite::SetUp();
        if (HasFatalFailure())
            return;
        myColorPSO = MakeRectPSO();
        // Rects are {left, bottom, right, top} in normalized coordinates: Whole covers the target,
        // LeftHalf stops at x = 0.
        myWhole = MakeConstantBuffer("Whole", {-1.0f, -1.0f, 1.0f, 1.0f});
        myLeftHalf = MakeConstantBuffer("LeftHalf", {-1.0f, -1.0f, 0.0f, 1.0f});
        myGreen = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});
        myRed = MakeConstantBuffer("Red", {1.0f, 0.0f, 0.0f, 1.0f});
        // Width by Height, the same as the back buffer, so sampling it texel for texel fills the
        // back buffer exactly.
        myTarget = MakeTexture("Target", Width, Height);
    }

    // Records one list, finishes and executes it.
    void Run(const std::function<void(GraphicsCommandList&)>& aRecord)
    {
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Main Command List", &list);
        aRecord(list);
        list.Finish();
        Rhi().ExecuteCommandList(&list);
    }
    // Binds the PSO, the rect at vertex b0 and the colour at pixel b1, then draws four vertices.
    void DrawRect(GraphicsCommandList& aList, const PipelineStateObject& aPSO, const GPUBuffer& aRect,
                  const GPUBuffer& aColor)
    {
        aList.SetPSO(aPSO);
        aList.SetConstantBuffer(aRect, 0, ShaderStageFlags::Vertex);
        aList.SetConstantBuffer(aColor, 1, ShaderStageFlags::Pixel);
        aList.Draw(4);
    }
    // Gives the target a green fill for the later clears to overwrite, so a lost clear shows up as
    // green.
    void FillTarget(const GPUBuffer& aColor)
    {
        Run([&](GraphicsCommandList& aList) {
            aList.SetRenderTarget(myTarget.get(), nullptr);
            DrawRect(aList, myColorPSO, myWhole, aColor);
        });
    }
    // Draws the target into the back buffer, texel for texel, and reads the back buffer.
    PixelImage SampleTargetIntoBackBuffer()
    {
        PipelineStateObject fetch = MakeRectPSO("FetchPSO", FetchPixelShader);
        // The pixel shader is remade with a binding for Texture0, so the target bound at t0 is
        // what the draw fetches.
        fetch.myPixelShader = MakeShader("FetchPS", RhiShaderStage::Pixel, FetchPixelShader, {}, {{"Texture0", 0, 0}});
        Run([&](GraphicsCommandList& aList) {
            aList.SetRenderTarget(&BackBuffer(), nullptr);
            aList.SetTexture(myTarget.get(), 0, ShaderStageFlags::Pixel);
            DrawRect(aList, fetch, myWhole, myGreen);
        });
        return ReadBackBuffer();
    }

    PipelineStateObject myColorPSO;
    GPUBuffer myWhole;
    GPUBuffer myLeftHalf;
    GPUBuffer myGreen;
    GPUBuffer myRed;
    std::shared_ptr<Texture> myTarget;
};
} // namespace

TEST_F(PendingClearTest, ADrawThatSamplesATargetClearedInAnEarlierListReadsTheClear)
{
    FillTarget(myGreen);
    myTarget->myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
    Run([&](GraphicsCommandList& aList) { aList.ClearRenderTarget(*myTarget); });
    // Every pixel blue means the sampling draw saw the pending clear rather than the earlier green
    // fill.
    EXPECT_EQ(CountPixels(SampleTargetIntoBackBuffer(), Blue), Width * Height);
}

TEST_F(PendingClearTest, OfTwoClearsBeforeTheTargetIsUsedTheLastOneShows)
{
    FillTarget(myGreen);
    Run([&](GraphicsCommandList& aList) {
        myTarget->myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
        aList.ClearRenderTarget(*myTarget);
        // Both clears are pending together; blue, set for the second, must win over red.
        myTarget->myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
        aList.ClearRenderTarget(*myTarget);
    });
    EXPECT_EQ(CountPixels(SampleTargetIntoBackBuffer(), Blue), Width * Height);
}

TEST_F(PendingClearTest, AClearOfTheBoundTargetFallsBetweenTheDrawsBeforeAndAfterIt)
{
    myTarget->myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
    Run([&](GraphicsCommandList& aList) {
        aList.SetRenderTarget(myTarget.get(), nullptr);
        DrawRect(aList, myColorPSO, myWhole, myGreen);
        aList.ClearRenderTarget(*myTarget);
        // Order within one list: green everywhere, then the clear turns it all blue, then red
        // covers only the left half.
        DrawRect(aList, myColorPSO, myLeftHalf, myRed);
    });
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(Rhi(), *myTarget));
    // Width/2 - 1 is the last column of the left half and Width/2 the first of the right, both on
    // the middle row.
    for (std::uint32_t x : {0u, static_cast<std::uint32_t>(Width / 2 - 1)})
        EXPECT_EQ(image.GetPixel(x, Height / 2), Red) << x;
    for (std::uint32_t x : {static_cast<std::uint32_t>(Width / 2), static_cast<std::uint32_t>(Width - 1)})
        EXPECT_EQ(image.GetPixel(x, Height / 2), Blue) << x;
}

TEST_F(PendingClearTest, AnAdditiveDrawOntoAClearedTargetAddsToTheClearColour)
{
    FillTarget(myGreen);
    PipelineStateObject additive = MakeRectPSO("AdditivePSO");
    BlendStateDesc blend;
    blend.myRenderTargets[0].myBlendEnable = true;
    blend.myRenderTargets[0].myDestBlend = 2; // one
    blend.myRenderTargets[0].myDestBlendAlpha = 2;
    additive.myBlendState = Rhi().CreateBlendState("Additive", blend);
    const GPUBuffer halfRed = MakeConstantBuffer("HalfRed", {0.5f, 0.0f, 0.0f, 0.0f});
    // Cleared to 0.25 red after a green fill: the additive draw must add to the clear, not to the
    // fill.
    myTarget->myClearColor = {0.25f, 0.0f, 0.0f, 1.0f};
    Run([&](GraphicsCommandList& aList) { aList.ClearRenderTarget(*myTarget); });
    Run([&](GraphicsCommandList& aList) {
        aList.SetRenderTarget(myTarget.get(), nullptr);
        DrawRect(aList, additive, myWhole, halfRed);
    });
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(Rhi(), *myTarget));
    // 0.25 + 0.5 of 255, no green left of the fill; alpha stays the clear's.
    const std::uint32_t pixel = image.GetPixel(Width / 2, Height / 2);
    // 0.25 + 0.5 = 0.75, and 0.75 × 255 = 191.25, so the red byte is 191 within one for rounding.
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 191, 1);
    // A zero green byte shows the green fill was cleared before the blend read the target.
    EXPECT_EQ((pixel >> 16) & 0xffu, 0u);
    EXPECT_EQ(pixel & 0xffu, 0xffu);
}

TEST_F(PendingClearTest, ADepthClearLeftPendingComesBeforeTheDepthTestedDrawsThatFollowIt)
{
    // The rectangle lies at depth 0.5: after a clear to 1 it passes a less test, over its own
    // earlier depth it does not.
    PipelineStateObject tested = MakeRectPSO("DepthTestedPSO");
    tested.myDepthStencilState = Rhi().CreateDepthStencilState("LessWrite", DepthStencilStateDesc{});
    Run([&](GraphicsCommandList& aList) {
        aList.SetRenderTarget(myTarget.get(), &DepthBuffer());
        aList.ClearDepthStencil(DepthBuffer());
        DrawRect(aList, tested, myWhole, myGreen);
    });
    // Here the clear comes before the target is bound; it must still be carried out before the red
    // draw, or red at 0.5 would fail the less test against the 0.5 the green draw stored.
    Run([&](GraphicsCommandList& aList) {
        aList.ClearDepthStencil(DepthBuffer());
        aList.SetRenderTarget(myTarget.get(), &DepthBuffer());
        DrawRect(aList, tested, myWhole, myRed);
    });
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(Rhi(), *myTarget));
    // All red only if the pending depth clear ran ahead of the draw.
    EXPECT_EQ(CountPixels(image, Red), Width * Height);
}

TEST_F(PendingClearTest, PresentCarriesOutEveryPendingClearSoDirectReadsSeeThem)
{
    FillTarget(myGreen);
    myTarget->myClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
    // Back buffer to red and target to blue, both left pending by the list.
    BackBuffer().myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Run([&](GraphicsCommandList& aList) {
        aList.ClearRenderTarget(BackBuffer());
        aList.ClearRenderTarget(*myTarget);
    });
    // Present must carry out both pending clears, not only the back buffer's.
    Rhi().Present(VSyncMode::Off);

    std::uint8_t window[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, window);
    // Byte 0 is red: the back buffer's clear reached the window.
    EXPECT_EQ(window[0], 255);
    EXPECT_EQ(window[1], 0);
    // Read straight from GL, without asking the RHI first.
    std::uint8_t texel[4] = {};
    // Reads the GL texture directly, bypassing the RHI's readback, so blue here means Present
    // already cleared the target.
    glGetTextureSubImage(myTarget->myResource->GetGLName(), 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4, texel);
    EXPECT_EQ(texel[2], 255);
    EXPECT_EQ(texel[1], 0);
}

TEST_F(PendingClearTest, ATextureMadeUnderTheNameOfADeletedClearedOneKeepsItsOwnTexels)
{
    auto doomed = MakeTexture("Doomed", 8, 8);
    // Running the queue makes the texture real, so its GL name can be taken.
    Rhi().ProcessResourceQueue();
    const std::uint32_t name = doomed->myResource->GetGLName();
    doomed->myClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Run([&](GraphicsCommandList& aList) { aList.ClearRenderTarget(*doomed); });
    // Gone before the next texture is made, with nothing read or presented in between; what is
    // carried out next touches nothing of it.
    doomed.reset();
    Rhi().ProcessResourceQueue();

    std::vector<RhiSubresourceData> green(1);
    for (int i = 0; i < 64; ++i)
        green[0].myBytes.insert(green[0].myBytes.end(), {std::byte{0}, std::byte{0xff}, std::byte{0}, std::byte{0xff}});
    const auto heir =
        MakeTexture("Heir", 8, 8, DxgiFormat::R8G8B8A8_Unorm, RhiBind::ShaderResource | RhiBind::RenderTarget, green);
    Rhi().GetResourceQueue().Drain();
    // The case only means something when GL hands the deleted name to the new texture; otherwise
    // it is skipped.
    if (heir->myResource->GetGLName() != name)
        GTEST_SKIP() << "the driver gave the new texture another name";
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(Rhi(), *heir));
    // All 64 green: the doomed texture's pending red clear did not land on the texture that took
    // its name.
    EXPECT_EQ(CountPixels(image, Green), 64);
}
