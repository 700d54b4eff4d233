/*
 * Checks that graphics command lists recorded off the main thread, using buffers created on yet
 * another thread, take effect only when they are executed on the main thread. A buffer created on
 * a worker has no GL object and adds nothing to the resource queue's created count until a list
 * that uses it is executed. The order of ExecuteCommandList calls, not the order of recording,
 * decides which draw ends up on top, and recorded lists can be replayed. A buffer's GL object is
 * deleted at once when a list Reset on the main thread drops the last reference, but only at the
 * next ProcessResourceQueue when the last reference is dropped on a worker.
 */
#include "RhiTestSupport.h"

#include "graphics/rhi/RhiBuffer.h"

#include <epoxy/gl.h>

#include <thread>

using namespace RhiTest;

namespace
{
// Empty fixture; everything comes from RhiSuite.
class ThreadedRecordingTest : public RhiSuite
{
};
} // namespace

TEST_F(ThreadedRecordingTest, ListsRecordedOnTwoWorkersWithBuffersFromAThirdReplayInOrder)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();

    // A loader thread makes the buffers: their GL objects wait for the main thread.
    GPUBuffer leftTwoThirds;
    GPUBuffer rightTwoThirds;
    GPUBuffer red;
    GPUBuffer green;
    // The created count is read before and after the loader; if it is unchanged, nothing was
    // created in GL on that thread, and the buffer's GL name is still 0.
    const std::size_t createdBefore = Rhi().GetResourceQueue().GetCreatedCount();
    std::thread loader([&] {
        EXPECT_TRUE(Rhi().CreateConstantBuffer("LeftTwoThirds", 16, leftTwoThirds));
        EXPECT_TRUE(Rhi().CreateConstantBuffer("RightTwoThirds", 16, rightTwoThirds));
        EXPECT_TRUE(Rhi().CreateConstantBuffer("Red", 16, red));
        EXPECT_TRUE(Rhi().CreateConstantBuffer("Green", 16, green));
    });
    loader.join();
    EXPECT_EQ(Rhi().GetResourceQueue().GetCreatedCount(), createdBefore);
    EXPECT_EQ(red.myBuffer->GetGLName(), 0u);

    GraphicsCommandList objects;
    GraphicsCommandList shadows;
    Rhi().CreateGraphicsCommandList("Objects CommandList", &objects);
    Rhi().CreateGraphicsCommandList("Shadows CommandList", &shadows);
    // Records one rectangle: uploads its corners and colour, binds the corners to vertex slot 0
    // and the colour to pixel slot 1, draws four vertices and finishes, so each worker leaves a
    // complete list.
    const auto record = [&pso](GraphicsCommandList& aList, const GPUBuffer& aRect, const float(&aRectValues)[4],
                               const GPUBuffer& aColor, const float(&aColorValues)[4], Texture& aTarget) {
        aList.SetRenderTarget(&aTarget, nullptr);
        aList.SetPSO(pso);
        aList.UpdateBuffer(aRect, aRectValues, sizeof(aRectValues));
        aList.UpdateBuffer(aColor, aColorValues, sizeof(aColorValues));
        aList.SetConstantBuffer(aRect, 0, ShaderStageFlags::Vertex);
        aList.SetConstantBuffer(aColor, 1, ShaderStageFlags::Pixel);
        aList.Draw(4);
        aList.Finish();
    };
    // In NDC the left rectangle spans x from -1 to 1/3 and the right one from -1/3 to 1, so they
    // overlap in the middle third.
    const float left[4] = {-1.0f, -1.0f, 1.0f / 3.0f, 1.0f};
    const float right[4] = {-1.0f / 3.0f, -1.0f, 1.0f, 1.0f};
    const float redValues[4] = {1, 0, 0, 1};
    const float greenValues[4] = {0, 1, 0, 1};
    std::thread first([&] { record(objects, leftTwoThirds, left, red, redValues, BackBuffer()); });
    std::thread second([&] { record(shadows, rightTwoThirds, right, green, greenValues, BackBuffer()); });
    first.join();
    second.join();

    // The order of execution, not of recording, decides the overlap in the middle.
    Rhi().ExecuteCommandList(&objects);
    Rhi().ExecuteCommandList(&shadows);
    // Executing created the pending GL buffer, so its name is no longer 0.
    EXPECT_NE(red.myBuffer->GetGLName(), 0u);
    PixelImage image = ReadBackBuffer();
    EXPECT_EQ(image.GetPixel(2, Height / 2), Red);
    EXPECT_EQ(image.GetPixel(Width / 2, Height / 2), Green);
    EXPECT_EQ(image.GetPixel(Width - 2, Height / 2), Green);

    // Replaying the same recorded lists in the other order puts red on top in the middle, while
    // the right edge stays green.
    Rhi().ExecuteCommandList(&shadows);
    Rhi().ExecuteCommandList(&objects);
    image = ReadBackBuffer();
    EXPECT_EQ(image.GetPixel(Width / 2, Height / 2), Red);
    EXPECT_EQ(image.GetPixel(Width - 2, Height / 2), Green);
}

TEST_F(ThreadedRecordingTest, ABufferReleasedAfterItsDrawLivesUntilItsListHasExecuted)
{
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    const PipelineStateObject pso = MakeRectPSO();
    const GPUBuffer full = MakeConstantBuffer("Full", {-1.0f, -1.0f, 1.0f, 1.0f});
    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Objects CommandList", &list);
    RhiResourceQueue& queue = Rhi().GetResourceQueue();

    std::shared_ptr<RhiBuffer> watched;
    std::thread worker([&] {
        GPUBuffer perDraw;
        ASSERT_TRUE(Rhi().CreateConstantBuffer("PerDraw", 16, perDraw));
        // perDraw and copy both go out of scope when the thread ends, so afterwards the recorded
        // list and watched are the only holders.
        GPUBuffer copy = perDraw; // shares one GL buffer
        watched = perDraw.myBuffer;
        const float green[4] = {0, 1, 0, 1};
        list.SetRenderTarget(&BackBuffer(), nullptr);
        list.SetPSO(pso);
        list.SetConstantBuffer(full, 0, ShaderStageFlags::Vertex);
        list.UpdateBuffer(copy, green, sizeof(green));
        list.SetConstantBuffer(copy, 1, ShaderStageFlags::Pixel);
        list.Draw(4);
        list.Finish();
    });
    worker.join();
    // Only the list holds the buffer now.
    const std::weak_ptr<RhiBuffer> weak = watched;
    // With watched reset, the weak pointer stays alive only because the list itself holds a
    // reference.
    watched.reset();
    ASSERT_FALSE(weak.expired());
    const std::size_t destroyedBefore = queue.GetDestroyedCount();

    Rhi().ExecuteCommandList(&list);
    const std::uint32_t glName = weak.lock()->GetGLName();
    ASSERT_NE(glName, 0u);
    // Executing does not release the buffer: the destroyed count is unchanged and GL still knows
    // the name.
    EXPECT_EQ(queue.GetDestroyedCount(), destroyedBefore);
    EXPECT_EQ(CountPixels(ReadBackBuffer(), Green), Width * Height);
    EXPECT_TRUE(glIsBuffer(glName));

    // Reset on the main thread drops the last reference and the GL buffer is deleted right away,
    // without a drain; the later ProcessResourceQueue finds nothing more to destroy.
    list.Reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(queue.GetDestroyedCount(), destroyedBefore + 1);
    EXPECT_FALSE(glIsBuffer(glName));
    Rhi().ProcessResourceQueue();
    EXPECT_EQ(queue.GetDestroyedCount(), destroyedBefore + 1);
}

TEST_F(ThreadedRecordingTest, ABufferDroppedOnAWorkerIsDeletedAtTheNextDrain)
{
    RhiResourceQueue& queue = Rhi().GetResourceQueue();
    GPUBuffer buffer;
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Dropped", 16, buffer));
    const std::uint32_t glName = buffer.myBuffer->GetGLName();
    ASSERT_NE(glName, 0u);
    ASSERT_TRUE(glIsBuffer(glName));
    const std::size_t destroyedBefore = queue.GetDestroyedCount();

    // The last reference is dropped on a worker, so the deletion waits: the count is unchanged and
    // the name is still a GL buffer until the main thread drains the queue.
    std::thread worker([&buffer] { buffer = GPUBuffer(); });
    worker.join();
    EXPECT_EQ(queue.GetDestroyedCount(), destroyedBefore);
    EXPECT_TRUE(glIsBuffer(glName));

    Rhi().ProcessResourceQueue();
    EXPECT_EQ(queue.GetDestroyedCount(), destroyedBefore + 1);
    EXPECT_FALSE(glIsBuffer(glName));
}
