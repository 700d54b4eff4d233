/*
 * Tests the RHI device layer on a GL window: HRESULT text, start-up through Initialize and its
 * log, refusal of windows without GL, Present's upright copy of the back buffer, GPU section
 * timing and an invalid VSync mode. RhiStartUpTest builds its own window and RHI in each test.
 * PresentTest shares the RhiSuite device and reads the window's default framebuffer straight from
 * GL. The GL queries here read whatever context start-up left current, so they only mean something
 * after Initialize has succeeded.
 */
#include "RhiTestSupport.h"

#include "graphics/rhi/HResult.h"
#include "graphics/rhi/RhiGpuTimer.h"

#include <epoxy/gl.h>

#include <memory>

using namespace RhiTest;

namespace
{
// Its own window and RHI per test: these tests are about start-up itself.
class RhiStartUpTest : public EngineTest::SdlTest
{
};

class PresentTest : public RhiSuite
{
protected:
    // The window's framebuffer, bottom row first as GL stores it.
    std::uint32_t WindowPixel(int anX, int aY)
    {
        std::uint8_t rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(anX, aY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (std::uint32_t(rgba[0]) << 24) | (std::uint32_t(rgba[1]) << 16) | (std::uint32_t(rgba[2]) << 8) |
               rgba[3];
    }
};
} // namespace

TEST(HResultToStringTest, GivesTheCodeInHexAndItsMessage)
{
    EXPECT_EQ(HResultToString(HResult::E_InvalidArg), "HRESULT: 0x80070057 Message: The parameter is incorrect.");
    EXPECT_EQ(HResultToString(HResult::E_OutOfMemory),
              "HRESULT: 0x8007000E Message: Not enough memory resources are available to complete this operation.");
    EXPECT_EQ(HResultToString(HResult::DxgiErrorNotFound), "HRESULT: 0x887A0002 Message: The object was not found.");
    // A code with no known message falls back to 'Unknown error' with the code in short hex, while
    // the prefix still pads it to eight digits.
    EXPECT_EQ(HResultToString(0x12AB), "HRESULT: 0x000012AB Message: Unknown error 0x12AB");
}

TEST_F(RhiStartUpTest, InitializeLogsEveryStepAndFillsTheBackAndDepthBuffers)
{
    VimoWindow window;
    // A 40×30 window, so both buffers' viewports and sizes below must come out as exactly 40 by
    // 30.
    window.SetSize({40u, 30u});
    Texture backBuffer;
    Texture depthBuffer;
    // Verbosity 4 lets the step-by-step start-up lines through to the capture, which the ordered
    // check at the end depends on.
    ScopedVerbosity verbose(LogRhi, 4);
    LogCapture log;
    {
        // The RHI lives only inside this block, so the log is read after it has been destroyed.
        RHI rhi;
        ASSERT_TRUE(rhi.Initialize(window.GetHWND(), false, &backBuffer, &depthBuffer));
        EXPECT_TRUE(rhi.IsInitialized());

        const Viewport expected{0.0f, 0.0f, 40.0f, 30.0f, 0.0f, 1.0f};
        // Both buffers get the same full-window viewport with depth running 0 to 1.
        for (const Texture* texture : {&backBuffer, &depthBuffer})
        {
            EXPECT_EQ(texture->myViewport.myWidth, expected.myWidth);
            EXPECT_EQ(texture->myViewport.myHeight, expected.myHeight);
            EXPECT_EQ(texture->myViewport.myMaxDepth, 1.0f);
            EXPECT_EQ(texture->GetSize().x, 40.0f);
        }
        EXPECT_EQ(RHI::GetDebugName(backBuffer.myRenderTargetView.get()), "Backbuffer RTV");
        EXPECT_EQ(backBuffer.myResource->GetDesc().myFormat, DxgiFormat::R8G8B8A8_Unorm);
        EXPECT_EQ(backBuffer.myShaderResourceView, nullptr);
        EXPECT_EQ(RHI::GetDebugName(depthBuffer.myResource.get()), "DepthBuffer_2D");
        // The depth buffer is typeless with both shader-resource and depth-stencil binds, so it
        // carries a DSV and an SRV, while the back buffer has an RTV and no SRV.
        EXPECT_EQ(depthBuffer.myResource->GetDesc().myFormat, DxgiFormat::R32_Typeless);
        EXPECT_EQ(depthBuffer.myResource->GetDesc().myBindFlags, RhiBind::ShaderResource | RhiBind::DepthStencil);
        EXPECT_NE(depthBuffer.myDepthStencilView, nullptr);
        EXPECT_NE(depthBuffer.myShaderResourceView, nullptr);
        // A null object gives an empty name rather than failing.
        EXPECT_EQ(RHI::GetDebugName(nullptr), "");

        // Depth runs 0..1 and row 0 is the top, as in D3D.
        GLint origin = 0;
        GLint depthMode = 0;
        glGetIntegerv(GL_CLIP_ORIGIN, &origin);
        glGetIntegerv(GL_CLIP_DEPTH_MODE, &depthMode);
        EXPECT_EQ(origin, GL_UPPER_LEFT);
        EXPECT_EQ(depthMode, GL_ZERO_TO_ONE);
    }
    const std::string& text = log.Text();
    const char* lines[] = {"Initializing RHI...",
                           "Seleceted adapter is: ",
                           "VRAM: 0 MB",
                           "Driver supports multiple Command Lists?: true",
                           "Driver supports concurrent creates?: true",
                           "RHI Initialized."};
    // Each line is searched for from where the previous one was found, so the lines must appear in
    // this order; a missing line is reported and leaves the position unchanged, so the later lines
    // are still checked.
    std::size_t position = 0;
    for (const char* line : lines)
    {
        const std::size_t found = text.find(line, position);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
        if (found != std::string::npos)
            position = found;
    }
}

TEST_F(RhiStartUpTest, AWindowWithoutGLIsRefused)
{
    // Created without SDL_WINDOW_OPENGL, so there is no GL surface for the RHI to start on.
    SDL_Window* plain = SDL_CreateWindow("NoGL", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr) << SDL_GetError();
    Texture backBuffer;
    Texture depthBuffer;
    LogCapture log;
    {
        RHI rhi;
        EXPECT_FALSE(rhi.Initialize(plain, false, &backBuffer, &depthBuffer));
        // A null window must be refused the same way.
        EXPECT_FALSE(rhi.Initialize(nullptr, false, &backBuffer, &depthBuffer));
        EXPECT_FALSE(rhi.IsInitialized());
    }
    SDL_DestroyWindow(plain);
    // Each of the two refused calls logs the same message, hence a count of two; the back buffer
    // is never filled.
    EXPECT_EQ(log.Count("Failed to create DXGIFactory! HRESULT: 0x80070057"), 2u) << log.Text();
    EXPECT_EQ(backBuffer.myResource, nullptr);
}

TEST_F(PresentTest, PresentShowsTheBackBufferUprightInTheWindow)
{
    // Top half green, bottom half red in the back buffer (row 0 at the top).
    const PipelineStateObject pso = MakeRectPSO();
    // The rect {-1, 0, 1, 1} covers the upper half in normalized coordinates, drawn green over a
    // red clear.
    const GPUBuffer top = MakeConstantBuffer("Top", {-1.0f, 0.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});
    ClearBackBuffer({1.0f, 0.0f, 0.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.SetRenderTarget(&BackBuffer(), nullptr);
    list.SetPSO(pso);
    list.SetConstantBuffer(top, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    Rhi().Present(VSyncMode::Off);
    // The window's bottom row (GL row 0) shows the picture's bottom.
    EXPECT_EQ(WindowPixel(1, 1), Red);
    EXPECT_EQ(WindowPixel(1, Height - 2), Green);
}

TEST_F(PresentTest, GpuTimesAreReadFramesLaterPerMarkedSectionInTheOrderTheyFirstRan)
{
    const PipelineStateObject pso = MakeRectPSO();
    const GPUBuffer whole = MakeConstantBuffer("Whole", {-1.0f, -1.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    RhiGpuTimer& timer = Rhi().GetGpuTimer();
    // Records the same three draws each time; aMarkFirst decides whether a mark opens the list,
    // which changes the name the first draw is timed under.
    auto record = [&](bool aMarkFirst) {
        list.Reset();
        if (aMarkFirst)
            list.MarkSection("First");
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(whole, 0, ShaderStageFlags::Vertex);
        list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.MarkSection("Second");
        list.Draw(4);
        list.Draw(4);
        list.Finish();
    };

    // Off: no mark is recorded and nothing is timed.
    ASSERT_FALSE(timer.IsEnabled());
    record(true);
    // Seven commands: target, PSO, two constant buffers and three draws; both marks are dropped
    // while the timer is off.
    EXPECT_EQ(list.GetCommandCount(), 7u);
    Rhi().ExecuteCommandList(&list);
    Rhi().Present(VSyncMode::Off);
    EXPECT_EQ(timer.GetReadFrameCount(), 0u);
    EXPECT_TRUE(timer.Take().empty());

    timer.SetEnabled(true);
    record(true);
    // Nine: the two marks are now recorded as commands.
    EXPECT_EQ(list.GetCommandCount(), 9u);
    // Results come in frames later; a frame never waits for them. Once the GPU is done, the next
    // frame's end reads every frame before it.
    Rhi().ExecuteCommandList(&list);
    Rhi().Present(VSyncMode::Off);
    // glFinish waits for the GPU to finish this frame, so the next Present can read its timings.
    glFinish();
    // Unmarked at its start: that part is timed under the list's name.
    record(false);
    Rhi().ExecuteCommandList(&list);
    Rhi().Present(VSyncMode::Off);
    // At least, not exactly, because how many frames are ready depends on the GPU.
    EXPECT_GE(timer.GetReadFrameCount(), 1u);
    glFinish();
    Rhi().Present(VSyncMode::Off);
    EXPECT_GE(timer.GetReadFrameCount(), 2u);

    const std::vector<RhiSectionTime> times = timer.Take();
    std::vector<std::string> names;
    double total = 0.0;
    for (const RhiSectionTime& time : times)
    {
        names.push_back(time.myName);
        EXPECT_GE(time.myMilliseconds, 0.0) << time.myName;
        total += time.myMilliseconds;
    }
    // Names come in order of first appearance: frame one gives First, Second and Present; frame
    // two, unmarked at its start, adds Main Command List; names already seen are not listed again,
    // so four entries cover both frames.
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Present", "Main Command List"}));
    EXPECT_GT(total, 0.0);
    // GetLast keeps the span just taken, while Take empties the running one.
    EXPECT_EQ(timer.GetLast().size(), times.size());
    // A new span starts empty.
    EXPECT_EQ(timer.GetReadFrameCount(), 0u);
    EXPECT_TRUE(timer.Take().empty());

    timer.SetEnabled(false);
    record(true);
    EXPECT_EQ(list.GetCommandCount(), 7u);
    // Disabling the timer also turns off section marking for every list, as the static query
    // shows.
    EXPECT_FALSE(GraphicsCommandList::AreSectionsMarked());
}

TEST_F(PresentTest, AnInvalidVSyncModeLogsAndPresentsNothing)
{
    // The back buffer is red while GL clears the window blue, so any copy by Present would show as
    // red.
    ClearBackBuffer({1.0f, 0.0f, 0.0f, 1.0f});
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(WindowPixel(1, 1), Blue);
    LogCapture log;
    // 2 is outside the VSyncMode values Present accepts, so it logs the value and copies nothing.
    Rhi().Present(static_cast<VSyncMode>(2));
    EXPECT_TRUE(log.Contains("[RHI] Invalid VSyncMode '2'!")) << log.Text();
    EXPECT_EQ(WindowPixel(1, 1), Blue);
    // Both a bottom-left and a top-right pixel stay blue.
    EXPECT_EQ(WindowPixel(Width - 2, Height - 2), Blue);
}
