// A frame recorded as the engine records it: the objects and shadows lists on two workers while
// the main thread records its own, then replayed in the order objects, shadows, main. Run under
// ThreadSanitizer by the test command.

#include "graphics/render/RenderTestSupport.h"

#include "graphics/FrameBufferData.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/Texture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace RenderTest;

class ThreadedFrame : public RenderSuite
{
protected:
    // What the shadows worker records until its pass is tested here: the scene's deferred
    // meshes drawn from the camera into the full-screen buffer with a depth buffer of its own,
    // through the same per-thread instance buffer and per-draw buffers as the real casters.
    static void RecordShadowsStandIn(GraphicsCommandList& aList, const TestScene& aScene, const Texture& aDepth)
    {
        Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(aScene.myCamera, 1.0f, 0.0f), 0x26);
        aList.ClearDepthStencil(aDepth);
        aList.SetRenderTarget(Engine().GetRenderTarget(RenderTargetSlot::FullScreen), &aDepth);
        for (const MeshInstance& mesh : aScene.myMeshes)
            Engine().DrawStaticMesh(mesh, aList);
        for (const AnimatedMeshInstance& mesh : aScene.myAnimatedMeshes)
            Engine().DrawAnimatedMesh(mesh, aList);
    }

    // The main thread's share: the forward cube into "HDRBuffer" over the objects list's depth.
    static void RecordMain(GraphicsCommandList& aList, const TestScene& aScene)
    {
        Engine().UploadFrameBuffer(aList, Engine().MakeFrameBufferData(aScene.myCamera, 1.0f, 0.0f), 0x26);
        aList.SetRenderTarget(Engine().GetHDRBuffer(), Engine().GetDepthBuffer());
        Engine().DrawStaticMesh(aScene.myMeshes[TestScene::ForwardCube], aList);
    }
};

TEST_F(ThreadedFrame, AHundredFramesOnThreeThreadsGiveTheFirstFramesPictures)
{
    TestScene scene;
    const FrameRenderLists lists = scene.GetLists();
    GraphicsCommandList objects;
    GraphicsCommandList shadows;
    GraphicsCommandList main;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Objects CommandList", objects));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Shadows CommandList", shadows));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Main Command List", main));
    // A depth map at least the frame's size for the stand-in.
    Texture shadowDepth;
    ASSERT_TRUE(Engine().CreateShadowMap("ThreadedFrameDepth", static_cast<float>(Width), shadowDepth, false));

    auto frame = [&] {
        objects.Reset();
        shadows.Reset();
        main.Reset();
        Engine().PrepareCommandList(main);
        Engine().PrepareFrameCommandList(objects);
        Engine().PrepareCommandList(shadows);
        // New threads every frame, so each makes (and at its end releases) its own instance buffer.
        std::thread objectsWorker([&] {
            Engine().RenderObjects(objects, lists, 1.0f, 0.0f);
            objects.Finish();
        });
        std::thread shadowsWorker([&] {
            RecordShadowsStandIn(shadows, scene, shadowDepth);
            shadows.Finish();
        });
        RecordMain(main, scene);
        main.Finish();
        objectsWorker.join();
        shadowsWorker.join();
        Engine().ExecuteCommandList(objects);
        Engine().ExecuteCommandList(shadows);
        Engine().ExecuteCommandList(main);
    };
    auto pictures = [&] {
        return std::vector<std::vector<std::uint8_t>>{Read(*Engine().GetHDRBuffer()).GetPixels(),
                                                      ReadGBufferChannel(0).GetPixels(),
                                                      Read(*Engine().GetRenderTarget(RenderTargetSlot::SSAO)).GetPixels(),
                                                      Read(*Engine().GetRenderTarget(RenderTargetSlot::FullScreen)).GetPixels()};
    };

    frame();
    const auto first = pictures();
    // The forward cube is blue in the HDR buffer and the stand-in drew the scene.
    int blue = 0;
    const PixelImage hdr = Read(*Engine().GetHDRBuffer());
    for (std::uint32_t y = 0; y < Height; ++y)
        for (std::uint32_t x = 0; x < Width; ++x)
            blue += (hdr.GetPixel(x, y) >> 8 & 0xff) > 2 * (hdr.GetPixel(x, y) >> 24 & 0xff) ? 1 : 0;
    EXPECT_GT(blue, 50);

    for (int index = 1; index < 100; ++index)
    {
        frame();
        const auto again = pictures();
        for (std::size_t picture = 0; picture < first.size(); ++picture)
            ASSERT_EQ(again[picture], first[picture]) << "frame " << index << ", picture " << picture;
    }
}
} // namespace
