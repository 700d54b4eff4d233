// A frame recorded as the engine records it: the objects and shadows lists on two workers while
// the main thread records the main list, then replayed in the order objects, shadows, main. Run
// under ThreadSanitizer by the test command.

#include "graphics/render/RenderTestSupport.h"

#include "graphics/RenderWorkers.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace RenderTest;

using ThreadedFrame = RenderSuite;

TEST_F(ThreadedFrame, AHundredFramesOnThreeThreadsGiveTheFirstFramesPictures)
{
    // Bloom mixes in the last frame's: off, so each frame's picture stands alone.
    Engine().myBloom = 0;
    TestScene scene;
    // A shadowed spot light: its map, its light draw and the ambient and effects draws. Each light
    // costs llvmpipe tens of milliseconds a frame, so the lighting tests cover the other kinds.
    const auto spot = CommonUtilities::Matrix4x4<float>::CreateLookAt({150.0f, 220.0f, -60.0f}, {110.0f, 0.0f, 40.0f});
    scene.myLights.emplace_back().InitSpot(spot.GetRow(2).XYZ(), spot.GetTranslation(), spot, {0.4f, 0.7f, 1.0f}, 1.0f,
                                           0.35f, 0.5f, 600.0f, 1.0f);
    ASSERT_TRUE(scene.myLights[0].SetCastShadows(true));
    const FrameRenderLists lists = scene.GetLists();
    GraphicsCommandList objects;
    GraphicsCommandList shadows;
    GraphicsCommandList main;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Objects CommandList", objects));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Shadows CommandList", shadows));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Main Command List", main));

    const FrameCommandLists frameLists{main, objects, shadows};
    auto frame = [&] {
        FrameRecorder::Prepare(Engine(), frameLists);
        // New workers every frame, so each thread makes (and at its end releases) its own
        // instance buffer.
        RenderWorkers workers;
        workers.Start([&] { FrameRecorder::RecordObjects(Engine(), objects, lists, 1.0f, 0.0f); },
                      [&] { FrameRecorder::RecordShadows(Engine(), shadows, lists, 1.0f, 0.0f); });
        FrameRenderLists mainLists = lists;
        FrameRecorder::RecordScene(Engine(), frameLists, FrameRecording{mainLists, 1.0f, 0.0f, {}}, &workers);
        workers.Stop();
        FrameRecorder::Execute(Engine(), frameLists, true);
    };
    auto pictures = [&] {
        return std::vector<std::vector<std::uint8_t>>{
            Read(*Engine().GetHDRBuffer()).GetPixels(), ReadGBufferChannel(0).GetPixels(),
            Read(*Engine().GetRenderTarget(RenderTargetSlot::SSAO)).GetPixels(),
            Read(*scene.myLights[0].GetDynamicShadowMap()).GetPixels(), Read(*Engine().GetBackBuffer()).GetPixels()};
    };

    frame();
    const auto first = pictures();
    // The forward cube is blue in the finished picture, and the spot light's map holds the casters.
    int blue = 0;
    const PixelImage hdr = Read(*Engine().GetBackBuffer());
    for (std::uint32_t y = 0; y < Height; ++y)
        for (std::uint32_t x = 0; x < Width; ++x)
            blue += (hdr.GetPixel(x, y) >> 8 & 0xff) > 2 * (hdr.GetPixel(x, y) >> 24 & 0xff) ? 1 : 0;
    EXPECT_GT(blue, 50);
    const std::vector<std::uint8_t>& spotMap = first[3];
    EXPECT_NE(std::count(spotMap.begin(), spotMap.end(), std::uint8_t{255}),
              static_cast<std::ptrdiff_t>(spotMap.size()))
        << "the spot light's map holds the casters";

    for (int index = 1; index < 100; ++index)
    {
        frame();
        const auto again = pictures();
        for (std::size_t picture = 0; picture < first.size(); ++picture)
            ASSERT_EQ(again[picture], first[picture]) << "frame " << index << ", picture " << picture;
    }
}
} // namespace
