// What every frame pass shares: the "Frame Buffer", the video pass that replaces the scene, and
// the resizing of the frame's targets.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/Camera.h"
#include "graphics/VideoFrameSource.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <array>
#include <cstdint>
#include <stdexcept>

using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
// The video block's constant-buffer slot. Its register is the number below.
constexpr std::uint8_t VideoPlayerBufferSlot = 7;
constexpr unsigned VideoPlayerBufferRegister = 7;
// The only frame state in which RenderVideo draws; any other state skips the pass.
constexpr std::int32_t VideoPlaying = 1;

// The "Video Player Buffer": the picture's size, then the back buffer's.
struct VideoPlayerBufferData
{
    std::int32_t myVideoWidth = 0;
    std::int32_t myVideoHeight = 0;
    std::uint32_t myBackBufferWidth = 0;
    std::uint32_t myBackBufferHeight = 0;
};
static_assert(sizeof(VideoPlayerBufferData) == 16, "The video block is the 16-byte slot-7 buffer.");
} // namespace

FrameBufferData GraphicsEngine::MakeFrameBufferData(const Camera& aCamera, float aTotalTime, float aDeltaTime) const
{
    // Combines the camera and both times with the window's client size and the back buffer's
    // resolution.
    return FrameBufferData::ForCamera(aCamera, aTotalTime, aDeltaTime, GetClientSize(), GetResolution());
}

bool GraphicsEngine::UploadFrameBuffer(GraphicsCommandList& aList, const FrameBufferData& someData,
                                       std::uint32_t aStages)
{
    // Returns whether the upload succeeded. Every stage set in aStages sees the block.
    return UpdateConstantBuffer(aList, FrameBufferSlot, &someData, sizeof(someData), FrameBufferRegister, aStages);
}

void GraphicsEngine::RenderVideo(GraphicsCommandList& aList)
{
    // Returns before any upload, so a paused or absent video leaves the list untouched.
    if (!myVideoSource || myVideoSource->GetFrameState() != VideoPlaying)
        return;
    const CommonUtilities::Vector2<unsigned> backBuffer = GetResolution();
    const VideoPlayerBufferData data{myVideoSource->GetFrameWidth(), myVideoSource->GetFrameHeight(), backBuffer.x,
                                     backBuffer.y};
    // Uploaded before the PSO lookup, so a missing video PSO still leaves this block written but
    // draws nothing.
    UpdateConstantBuffer(aList, VideoPlayerBufferSlot, &data, sizeof(data), VideoPlayerBufferRegister,
                         ShaderStageFlags::Pixel);
    const PipelineStateObject* pso = GetPSO(PsoSlot::Video);
    if (!pso)
        return;
    aList.MarkSection("Video");
    // The back buffer is drawn without a depth target.
    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    aList.SetPSO(*pso);
    aList.SetTexture(myVideoSource->GetFrameTexture(), 0, ShaderStageFlags::Pixel);
    aList.Draw(4);
}

void GraphicsEngine::ResizeBuffers(unsigned aWidth, unsigned aHeight, std::vector<GraphicsCommandList*> someLists)
{
    const CommonUtilities::Vector2<unsigned> current = GetResolution();
    if (aWidth == current.x && aHeight == current.y)
    {
        // An unchanged size is logged at verbose level and leaves every buffer as it is.
        LogGraphicsEngine.Log(LogLevel::Verbose, "Tried to Resize Buffers but new size is same as old size. Ignoring.");
        return;
    }
    if (!myRHI)
        return;
    try
    {
        // The command lists are handed to the RHI. A false result stops here, leaving every other
        // target at its old size.
        if (!myRHI->ResizeSwapChain(aWidth, aHeight, myBackBuffer.get(), myDepthBuffer.get(), std::move(someLists)))
            return;
    }
    catch (const std::runtime_error& anError)
    {
        // The old buffers are gone and no new ones could be made: nothing else is resized.
        LogGraphicsEngine.Log(LogLevel::Error, "Could not resize the swap chain to ({}x{}): {}", aWidth, aHeight,
                              anError.what());
        return;
    }
    // Without a geometry buffer, or if its resize fails, the remaining targets are not resized.
    if (!myGBuffer || !myRHI->ResizeGBuffer(aWidth, aHeight, myGBuffer.get()))
        return;

    // Skips null targets, so targets that were never made don't stop the loops.
    auto resize = [this](Texture* aTexture, unsigned aNewWidth, unsigned aNewHeight) {
        if (aTexture)
            myRHI->ResizeTexture(aNewWidth, aNewHeight, aTexture);
    };
    for (Texture* full :
         {myHDRBuffer.get(), GetRenderTarget(RenderTargetSlot::SSAO), GetRenderTarget(RenderTargetSlot::Luminance),
          GetRenderTarget(RenderTargetSlot::LastFrameBloom), myDepthBufferBeforePlayer.get(),
          GetRenderTarget(RenderTargetSlot::FullScreen)})
        resize(full, aWidth, aHeight);
    // Shifts round down: 1920×1080 gives 960×540 here and 480×270 for the quarter targets, and a
    // width of 1921 also halves to 960.
    for (RenderTargetSlot half : {RenderTargetSlot::HalfScreen, RenderTargetSlot::HalfScreen2})
        resize(GetRenderTarget(half), aWidth >> 1, aHeight >> 1);
    for (RenderTargetSlot quarter : {RenderTargetSlot::QuarterScreen, RenderTargetSlot::QuarterScreen2})
        resize(GetRenderTarget(quarter), aWidth >> 2, aHeight >> 2);
    LogGraphicsEngine.Log(LogLevel::Log, "Resized Buffers to ({}x{}).", aWidth, aHeight);
}
