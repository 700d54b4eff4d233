/*
 * Runs the RHI's device over an SDL OpenGL context. Initialize makes the context on the calling
 * thread, marks that thread as the GL thread, reads the driver's limits, and builds the back
 * buffer and depth buffer through MakeTexture and MakeView, which hand objects to the shared
 * RhiResourceQueue. Present copies the back buffer into the window through a private framebuffer,
 * flipping it, then runs an optional overlay and swaps. ExecuteCommandList drains the queue before
 * the replayer touches any object, and ProcessResourceQueue drains it and resolves pending clears.
 * ResizeSwapChain tears down and rebuilds the window-sized buffers and lists, and Release undoes
 * Initialize while the context is still current.
 */
#include "graphics/rhi/RHI.h"

#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiGpuTimer.h"
#include "graphics/rhi/RhiReplayer.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/RhiThread.h"
#include "graphics/rhi/ShaderLimits.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

#include <stdexcept>
#include <type_traits>

using Logger::LogLevel;

namespace
{
// What the driver takes from a shader module; a query the GL does not answer keeps the least a
// GL 4.5 driver offers.
ShaderLimits QueryShaderLimits()
{
    // Each field keeps its default unless the driver gives a positive answer below.
    ShaderLimits limits;
    // Reads the limit as a 64-bit integer and divides it by aDivisor before casting it to the
    // field's type. An answer of 0 or less, including a query that leaves value untouched, keeps
    // the default.
    auto query = [](GLenum aName, auto& anOut, unsigned aDivisor = 1) {
        GLint64 value = 0;
        glGetInteger64v(aName, &value);
        if (value > 0)
            anOut = static_cast<std::remove_reference_t<decltype(anOut)>>(value / aDivisor);
    };
    query(GL_MAX_VERTEX_ATTRIBS, limits.myVertexInputs);
    // Component counts are divided by 4 into four-component slots, so an answer of 128 components
    // is stored as 32.
    query(GL_MAX_VERTEX_OUTPUT_COMPONENTS, limits.myVertexOutputs, 4);
    query(GL_MAX_GEOMETRY_INPUT_COMPONENTS, limits.myGeometryInputs, 4);
    query(GL_MAX_GEOMETRY_OUTPUT_COMPONENTS, limits.myGeometryOutputs, 4);
    query(GL_MAX_FRAGMENT_INPUT_COMPONENTS, limits.myPixelInputs, 4);
    query(GL_MAX_DRAW_BUFFERS, limits.myPixelOutputs);
    query(GL_MAX_UNIFORM_BLOCK_SIZE, limits.myUniformBlockSize);
    query(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, limits.myStorageBlockSize);
    query(GL_MAX_GEOMETRY_SHADER_INVOCATIONS, limits.myGeometryInvocations);
    query(GL_MAX_GEOMETRY_OUTPUT_VERTICES, limits.myGeometryOutputVertices);
    query(GL_MAX_GEOMETRY_TOTAL_OUTPUT_COMPONENTS, limits.myGeometryTotalOutputComponents);
    return limits;
}

// GL_NVX_gpu_memory_info: dedicated video memory in KiB.
constexpr GLenum GpuMemoryInfoDedicatedVidmemNvx = 0x9047;
} // namespace

// The queue and timer exist from construction, so GetResourceQueue and GetGpuTimer can be
// dereferenced before Initialize.
RHI::RHI() : myQueue(std::make_shared<RhiResourceQueue>()), myGpuTimer(std::make_unique<RhiGpuTimer>())
{
}

RHI::~RHI()
{
    // Release returns at once when no context was made, so an RHI that was never initialised makes
    // no GL or thread-check call when destroyed.
    Release();
}

void RHI::Release()
{
    if (!myContext)
        return;
    RhiThread::CheckMainThread("RHI::~RHI");
    // The context is made current so the drains and deletions below can issue GL calls on this
    // thread.
    SDL_GL_MakeCurrent(myWindow, static_cast<SDL_GLContext>(myContext));
    myQueue->Drain();
    // The back buffer is released between two drains, so any deletion its release queues is
    // carried out while the context still lives.
    myBackBuffer.reset();
    myQueue->Drain();
    // The listener captures this and calls into myReplayer, so it is removed before the replayer
    // is destroyed.
    myQueue->SetDestroyListener(nullptr);
    myReplayer.reset();
    myGpuTimer->Release();
    if (myPresentFramebuffer != 0)
        glDeleteFramebuffers(1, &myPresentFramebuffer);
    myPresentFramebuffer = 0;
    // Objects released from now on have no context to delete from; a later RHI gets a new queue.
    myQueue->Shutdown();
    // myQueue is never left null, because GetResourceQueue dereferences it without a check.
    myQueue = std::make_shared<RhiResourceQueue>();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(myContext));
    myContext = nullptr;
    myWindow = nullptr;
    // Clearing the mark lets a later Initialize claim whichever thread calls it.
    RhiThread::ClearMainThread();
}

bool RHI::Initialize(SDL_Window* aWindow, bool /*aDebug*/, Texture* aBackBuffer, Texture* aDepthBuffer)
{
    // A null window, or one made without SDL_WINDOW_OPENGL, is refused before any state changes.
    if (!aWindow || (SDL_GetWindowFlags(aWindow) & SDL_WINDOW_OPENGL) == 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create DXGIFactory! {}", HResultToString(HResult::E_InvalidArg));
        return false;
    }
    LogRhi.Log(LogLevel::Log, "Initializing RHI...");

    // A second Initialize first tears down the earlier context, and Release checks the main
    // thread, so it must be called from the thread of the first Initialize.
    Release();
    RhiThread::SetMainThread();
    SDL_GLContext context = SDL_GL_CreateContext(aWindow);
    if (!context)
    {
        LogRhi.Log(LogLevel::Error, "Failed to initialize DirectX11! {}",
                   HResultToString(HResult::DxgiErrorUnsupported));
        LogRhi.Log(LogLevel::Error, "SDL could not make a GL 4.5 core context: {}", SDL_GetError());
        // Failures before myContext is set clear the main-thread mark again, leaving the RHI as
        // Release would.
        RhiThread::ClearMainThread();
        return false;
    }
    // epoxy reports the version as major times ten plus minor. A 4.3 context gives 43, is refused,
    // and is logged as "4.3" by the division and remainder below.
    if (epoxy_gl_version() < 45)
    {
        LogRhi.Log(LogLevel::Error, "Failed to initialize DirectX11! {}",
                   HResultToString(HResult::DxgiErrorUnsupported));
        LogRhi.Log(LogLevel::Error, "The GL context is version {}.{}; 4.5 is required.", epoxy_gl_version() / 10,
                   epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        RhiThread::ClearMainThread();
        return false;
    }
    myContext = context;
    myWindow = aWindow;

    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    LogRhi.Log(LogLevel::Log, "Seleceted adapter is: {}", renderer ? renderer : "unknown");
    // A device with no memory of its own (llvmpipe, integrated GPUs) is used all the same.
    GLint dedicatedKiB = 0;
    // The NVX query runs only when the extension is listed. Otherwise the log shows 0 MB, and
    // 8388608 KiB, for example, would show as 8192 MB.
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        glGetIntegerv(GpuMemoryInfoDedicatedVidmemNvx, &dedicatedKiB);
    LogRhi.Log(LogLevel::Log, "VRAM: {} MB", dedicatedKiB / 1024);
    myDeviceName = "Device";
    myContextName = "Context";
    // Command lists and concurrent creation are the RHI's own, so both always hold.
    LogRhi.Log(LogLevel::Log, "Driver supports multiple Command Lists?: {}", true);
    LogRhi.Log(LogLevel::Log, "Driver supports concurrent creates?: {}", true);

    // D3D's conventions for every target, upload and gl_FragCoord: depth 0..1, row 0 at the top.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Writes to sRGB targets are encoded by default. Present turns this off around its blit and
    // the overlay and then turns it back on.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

    // The back buffer takes the drawable size in pixels, which can differ from the window size SDL
    // reports on high-DPI displays.
    SDL_GL_GetDrawableSize(aWindow, &myWidth, &myHeight);
    if (myWidth <= 0 || myHeight <= 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Swap Chain! {}", HResultToString(HResult::DxgiErrorInvalidCall));
        return false;
    }
    mySwapChainName = "Swap Chain";

    myReplayer = std::make_unique<RhiReplayer>();
    myReplayer->SetTimer(myGpuTimer.get());
    // When the queue destroys an object, the replayer is told to Forget it.
    myQueue->SetDestroyListener([this](const RhiObject* anObject) {
        if (myReplayer)
            myReplayer->Forget(anObject);
    });

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // Stored atomically because MakeTexture reads it from any thread.
    myMaxTextureSize.store(static_cast<std::uint32_t>(maxTextureSize));
    ShaderLimits::SetCurrent(QueryShaderLimits());
    // GL_EXT_render_snorm is a GL ES name that desktop drivers do not list; they answer per format.
    GLint snormRenderable = GL_FALSE;
    // The driver is asked whether this one format is colour-renderable.
    glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA16_SNORM, GL_COLOR_RENDERABLE, 1, &snormRenderable);
    // SimulateMissingSnormRenderTargets forces false whatever the driver says, which is why it
    // must be called before Initialize.
    myIsSnormRenderable.store(!mySimulatesMissingSnormTargets &&
                              (snormRenderable == GL_TRUE || epoxy_has_gl_extension("GL_EXT_render_snorm")));
    if (!myIsSnormRenderable.load())
        LogRhi.Log(LogLevel::Warning, "GL cannot draw to SNORM textures here; the GBuffer's normals use RGBA16F.");

    // Both buffer records are optional; a null pointer skips that buffer.
    if (aBackBuffer && !MakeBackBuffer(aBackBuffer))
    {
        LogRhi.Log(LogLevel::Error, "Failed to retrieve Back Buffer! {}", HResultToString(HResult::E_OutOfMemory));
        return false;
    }
    if (aDepthBuffer)
    {
        RhiTextureDesc desc;
        desc.myWidth = static_cast<std::uint32_t>(myWidth);
        desc.myHeight = static_cast<std::uint32_t>(myHeight);
        desc.myFormat = DxgiFormat::R32_Typeless;
        desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
        std::shared_ptr<RhiTexture> depth = MakeTexture("DepthBuffer_2D", desc);
        if (!depth)
        {
            LogRhi.Log(LogLevel::Error, "Failed to create Depth Stencil! {}", HResultToString(HResult::E_OutOfMemory));
            return false;
        }
        aDepthBuffer->myResource = depth;
        // The depth-stencil view and shader-resource view both refer to the one depth texture.
        aDepthBuffer->myDepthStencilView = MakeView("DepthBuffer_DSV", depth);
        aDepthBuffer->myShaderResourceView = MakeView("DepthBuffer_SRV", depth);
        aDepthBuffer->myViewport =
            Viewport{0.0f, 0.0f, static_cast<float>(myWidth), static_cast<float>(myHeight), 0.0f, 1.0f};
    }
    LogRhi.Log(LogLevel::Log, "RHI Initialized.");
    return true;
}

std::shared_ptr<RhiTexture> RHI::MakeTexture(std::string_view aName, const RhiTextureDesc& aDesc)
{
    const RhiGLFormat* format = FindGLFormat(aDesc.myFormat);
    const std::uint32_t limit = myMaxTextureSize.load();
    // Refuses descriptions GL would reject. With a 16384 limit, a 20000-wide texture is refused. A
    // cube of 12 layers at 256x256 passes, but 8 layers or a 256x128 face does not.
    if (!format || aDesc.myWidth == 0 || aDesc.myHeight == 0 || aDesc.myWidth > limit || aDesc.myHeight > limit ||
        aDesc.myArraySize == 0 || (aDesc.myIsCube && (aDesc.myArraySize % 6 != 0 || aDesc.myWidth != aDesc.myHeight)))
        return nullptr;
    auto texture = myQueue->Make<RhiTexture>(aName, aDesc);
    myQueue->Submit(texture);
    // Only on the GL thread has Submit already made the GL object, so a zero name there means GL
    // refused it. Textures made on other threads are returned without that check.
    if (RhiThread::IsMainThread() && texture->GetGLName() == 0)
        return nullptr;
    return texture;
}

std::shared_ptr<RhiTexture> RHI::MakeView(std::string_view aName, const std::shared_ptr<RhiTexture>& aTexture)
{
    // A view is queued over the texture without checking its description.
    return myQueue->Make<RhiTexture>(aName, aTexture);
}

bool RHI::MakeBackBuffer(Texture* aBackBuffer)
{
    RhiTextureDesc desc;
    desc.myWidth = static_cast<std::uint32_t>(myWidth);
    desc.myHeight = static_cast<std::uint32_t>(myHeight);
    desc.myFormat = DxgiFormat::R8G8B8A8_Unorm;
    desc.myBindFlags = RhiBind::RenderTarget;
    std::shared_ptr<RhiTexture> texture = MakeTexture("Backbuffer", desc);
    if (!texture)
        return false;
    // Kept here so Release can drop the back buffer between its drains.
    myBackBuffer = texture;
    aBackBuffer->myResource = texture;
    aBackBuffer->myRenderTargetView = MakeView("Backbuffer RTV", texture);
    aBackBuffer->myViewport =
        Viewport{0.0f, 0.0f, static_cast<float>(myWidth), static_cast<float>(myHeight), 0.0f, 1.0f};
    // The framebuffer is made once and then only reattached, so each resize points it at the new
    // back buffer.
    if (myPresentFramebuffer == 0)
        glCreateFramebuffers(1, &myPresentFramebuffer);
    // MakeBackBuffer runs on the GL thread, where MakeTexture has already made the GL object, so
    // GetGLName is non-zero here.
    glNamedFramebufferTexture(myPresentFramebuffer, GL_COLOR_ATTACHMENT0, texture->GetGLName(), 0);
    glNamedFramebufferReadBuffer(myPresentFramebuffer, GL_COLOR_ATTACHMENT0);
    return true;
}

void RHI::WaitForGpu()
{
    RhiThread::CheckMainThread("RHI::WaitForGpu");
    // With no context there is nothing to wait for, and it returns at once.
    if (myContext)
        glFinish();
}

void RHI::NoteCountedRuns()
{
    RhiThread::CheckMainThread("RHI::NoteCountedRuns");
    if (myContext && myReplayer)
        myReplayer->NoteCountedRuns();
}

void RHI::Present(VSyncMode aMode, const std::function<void()>& anOverlay)
{
    RhiThread::CheckMainThread("RHI::Present");
    // A value cast from an integer outside the enum is logged and nothing is presented.
    if (aMode != VSyncMode::Off && aMode != VSyncMode::On)
    {
        LogRhi.Log(LogLevel::Error, "Invalid VSyncMode '{}'!", static_cast<int>(aMode));
        return;
    }
    if (!myContext)
        return;
    // An interval of 1 waits for one vertical blank; 0 swaps at once.
    SDL_GL_SetSwapInterval(aMode == VSyncMode::On ? 1 : 0);
    myGpuTimer->Begin("Present");
    // Nothing stays pending between frames: whatever reads a texture next sees its clear.
    if (myReplayer)
        myReplayer->ResolvePendingClears();
    if (myPresentFramebuffer != 0)
    {
        int drawableWidth = 0;
        int drawableHeight = 0;
        // The drawable size is read again on each present. A window resized since the last
        // ResizeSwapChain is scaled with GL_LINEAR, while an equal size copies with GL_NEAREST.
        SDL_GL_GetDrawableSize(myWindow, &drawableWidth, &drawableHeight);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A leftover scissor would clip the blit. sRGB writes are turned off so the back buffer's
        // values reach the window without a second encoding.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_FRAMEBUFFER_SRGB);
        const bool sameSize = drawableWidth == myWidth && drawableHeight == myHeight;
        // Row 0 of the back buffer is the top of the picture; the window's row 0 is its bottom.
        glBlitNamedFramebuffer(myPresentFramebuffer, 0, 0, 0, myWidth, myHeight, 0, drawableHeight, drawableWidth, 0,
                               GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        glEnable(GL_FRAMEBUFFER_SRGB);
    }
    if (anOverlay)
    {
        // Overlay back ends draw to the window's own framebuffer in GL's usual orientation.
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(myWindow, &drawableWidth, &drawableHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_FRAMEBUFFER_SRGB);
        // The overlay gets GL's lower-left origin; the upper-left one is restored afterwards, so
        // later command lists keep the RHI's orientation.
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        glViewport(0, 0, drawableWidth, drawableHeight);
        myGpuTimer->Begin("Debug overlay");
        anOverlay();
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glEnable(GL_FRAMEBUFFER_SRGB);
    }
    // The timer closes the frame before the swap, so each Present ends one frame of timings.
    myGpuTimer->EndFrame();
    SDL_GL_SwapWindow(myWindow);
}

void RHI::ExecuteCommandList(GraphicsCommandList* aList)
{
    RhiThread::CheckMainThread("RHI::ExecuteCommandList");
    VIMO_ASSERT(aList && aList->IsFinished(), "ExecuteCommandList needs a finished command list.");
    // The assert is repeated as a check, so in builds where it does nothing an unfinished or null
    // list is skipped.
    if (!aList || !aList->IsFinished() || !myReplayer)
        return;
    // Draining first gives every object the list names its GL side before the replay.
    myQueue->Drain();
    myReplayer->Replay(*aList);
}

void RHI::ProcessResourceQueue()
{
    myQueue->Drain();
    if (myReplayer)
        myReplayer->ResolvePendingClears();
}

std::string RHI::GetDebugName(const RhiObject* anObject)
{
    // A null object gives an empty string.
    return anObject ? anObject->GetDebugName() : std::string();
}

bool RHI::CreateGraphicsCommandList(std::string_view aName, GraphicsCommandList* aList)
{
    VIMO_ASSERT(aList && !aList->IsCreated(), "CreateGraphicsCommandList needs a fresh list.");
    // Only null is refused here. A list that was already created is reinitialised: its name is
    // replaced and its recording cleared.
    if (!aList)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Graphics Command List '{}'!", aName);
        return false;
    }
    aList->myIsCreated = true;
    aList->myName.assign(aName);
    aList->ClearRecording();
    return true;
}

bool RHI::ResizeSwapChain(unsigned aNewWidth, unsigned aNewHeight, Texture* aBackBuffer, Texture* aDepthBuffer,
                          std::vector<GraphicsCommandList*> someCommandLists)
{
    RhiThread::CheckMainThread("RHI::ResizeSwapChain");
    // A zero size is refused before any buffer or list is touched.
    if (aNewWidth == 0 || aNewHeight == 0)
    {
        LogRhi.Log(LogLevel::Warning, "Tried to Resize Buffers but aNewHeight or aNewWidth was 0 or less! Ignoring.");
        return false;
    }
    RhiTextureDesc depthDesc;
    std::string depthName = "DepthBuffer_2D";
    std::string dsvName = "DepthBuffer_DSV";
    std::string srvName = "DepthBuffer_SRV";
    // An existing depth buffer keeps its description and its three names, and only its size
    // changes. Without one, the defaults match Initialize's.
    if (aDepthBuffer && aDepthBuffer->myResource)
    {
        depthDesc = aDepthBuffer->myResource->GetDesc();
        depthName = GetDebugName(aDepthBuffer->myResource.get());
        dsvName = GetDebugName(aDepthBuffer->myDepthStencilView.get());
        srvName = GetDebugName(aDepthBuffer->myShaderResourceView.get());
    }
    else
    {
        depthDesc.myFormat = DxgiFormat::R32_Typeless;
        depthDesc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
    }
    depthDesc.myWidth = aNewWidth;
    depthDesc.myHeight = aNewHeight;

    // Lists may still name the old buffers: they are reset and made again under their names.
    std::vector<std::string> listNames;
    for (GraphicsCommandList* list : someCommandLists)
    {
        listNames.push_back(list->GetName());
        // Lists are marked as not created so that CreateGraphicsCommandList's fresh-list assert
        // holds when they are remade below.
        list->Reset();
        list->myIsCreated = false;
    }
    if (aBackBuffer)
    {
        // The old records are emptied before new buffers are made at the new size.
        aBackBuffer->myRenderTargetView.reset();
        aBackBuffer->myResource.reset();
    }
    if (aDepthBuffer)
    {
        aDepthBuffer->myDepthStencilView.reset();
        aDepthBuffer->myShaderResourceView.reset();
        aDepthBuffer->myResource.reset();
    }
    myBackBuffer.reset();

    // The old size is put back if the new back buffer fails, but the old buffers are already
    // released, so the failure throws.
    const int oldWidth = myWidth;
    const int oldHeight = myHeight;
    myWidth = static_cast<int>(aNewWidth);
    myHeight = static_cast<int>(aNewHeight);
    if (aBackBuffer && !MakeBackBuffer(aBackBuffer))
    {
        myWidth = oldWidth;
        myHeight = oldHeight;
        // The code is written as eight upper-case hex digits after 0x.
        const std::string text = fmt::format("Failed to Resize Buffers. HRESULT: 0x{:08X}",
                                             static_cast<std::uint32_t>(HResult::E_OutOfMemory));
        LogRhi.Log(LogLevel::Fatal, "{}", text);
        throw std::runtime_error(text);
    }
    if (aDepthBuffer)
    {
        std::shared_ptr<RhiTexture> depth = MakeTexture(depthName, depthDesc);
        if (!depth)
        {
            LogRhi.Log(LogLevel::Fatal, "Failed to recreate Depth Stencil Texture after resizing Buffers!");
            throw std::runtime_error("Failed to recreate Depth Stencil Texture after resizing Buffers!");
        }
        aDepthBuffer->myResource = depth;
        aDepthBuffer->myDepthStencilView = MakeView(dsvName, depth);
        aDepthBuffer->myShaderResourceView = MakeView(srvName, depth);
        aDepthBuffer->myViewport =
            Viewport{0.0f, 0.0f, static_cast<float>(aNewWidth), static_cast<float>(aNewHeight), 0.0f, 1.0f};
    }
    for (std::size_t i = 0; i < someCommandLists.size(); ++i)
    {
        // listNames was filled in the same order, so listNames[i] is the name someCommandLists[i]
        // had before the resize.
        if (!CreateGraphicsCommandList(listNames[i], someCommandLists[i]))
        {
            LogRhi.Log(LogLevel::Fatal, "Failed to recreate Graphics Command List after resizing Buffers!");
            throw std::runtime_error("Failed to recreate Graphics Command List after resizing Buffers!");
        }
    }
    return true;
}
