#include "graphics/rhi/RHI.h"

#include "assets/DDSFile.h"
#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/DDSTextureCheck.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiGpuTimer.h"
#include "graphics/rhi/RhiReplayer.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiSampler.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/RhiThread.h"
#include "graphics/rhi/RhiVertexFormat.h"
#include "graphics/rhi/Sampler.h"
#include "graphics/rhi/ShaderCompiler.h"
#include "graphics/rhi/ShaderInfo.h"
#include "graphics/rhi/ShaderReflector.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

using Logger::LogLevel;

namespace
{
constexpr std::size_t MaxConstantBufferBytes = 65536;
// GL_NVX_gpu_memory_info: dedicated video memory in KiB.
constexpr GLenum GpuMemoryInfoDedicatedVidmemNvx = 0x9047;

std::vector<std::byte> CopyBytes(const void* someData, std::size_t aByteCount)
{
    std::vector<std::byte> bytes(aByteCount);
    if (aByteCount > 0)
        std::memcpy(bytes.data(), someData, aByteCount);
    return bytes;
}
} // namespace

RHI::RHI() : myQueue(std::make_shared<RhiResourceQueue>()), myGpuTimer(std::make_unique<RhiGpuTimer>())
{
}

RHI::~RHI()
{
    Release();
}

void RHI::Release()
{
    if (!myContext)
        return;
    RhiThread::CheckMainThread("RHI::~RHI");
    SDL_GL_MakeCurrent(myWindow, static_cast<SDL_GLContext>(myContext));
    myQueue->Drain();
    myBackBuffer.reset();
    myQueue->Drain();
    myQueue->SetDestroyListener(nullptr);
    myReplayer.reset();
    myGpuTimer->Release();
    if (myPresentFramebuffer != 0)
        glDeleteFramebuffers(1, &myPresentFramebuffer);
    myPresentFramebuffer = 0;
    // Objects released from now on have no context to delete from; a later RHI gets a new queue.
    myQueue->Shutdown();
    myQueue = std::make_shared<RhiResourceQueue>();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(myContext));
    myContext = nullptr;
    myWindow = nullptr;
    RhiThread::ClearMainThread();
}

bool RHI::Initialize(SDL_Window* aWindow, bool /*aDebug*/, Texture* aBackBuffer, Texture* aDepthBuffer)
{
    if (!aWindow || (SDL_GetWindowFlags(aWindow) & SDL_WINDOW_OPENGL) == 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create DXGIFactory! {}", HResultToString(HResult::E_InvalidArg));
        return false;
    }
    LogRhi.Log(LogLevel::Log, "Initializing RHI...");

    Release();
    RhiThread::SetMainThread();
    SDL_GLContext context = SDL_GL_CreateContext(aWindow);
    if (!context)
    {
        LogRhi.Log(LogLevel::Error, "Failed to initialize DirectX11! {}",
                   HResultToString(HResult::DxgiErrorUnsupported));
        LogRhi.Log(LogLevel::Error, "SDL could not make a GL 4.5 core context: {}", SDL_GetError());
        RhiThread::ClearMainThread();
        return false;
    }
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
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

    SDL_GL_GetDrawableSize(aWindow, &myWidth, &myHeight);
    if (myWidth <= 0 || myHeight <= 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Swap Chain! {}", HResultToString(HResult::DxgiErrorInvalidCall));
        return false;
    }
    mySwapChainName = "Swap Chain";

    myReplayer = std::make_unique<RhiReplayer>();
    myReplayer->SetTimer(myGpuTimer.get());
    myQueue->SetDestroyListener([this](const RhiObject* anObject) {
        if (myReplayer)
            myReplayer->Forget(anObject);
    });

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    myMaxTextureSize.store(static_cast<std::uint32_t>(maxTextureSize));
    // GL_EXT_render_snorm is a GL ES name that desktop drivers do not list; they answer per format.
    GLint snormRenderable = GL_FALSE;
    glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA16_SNORM, GL_COLOR_RENDERABLE, 1, &snormRenderable);
    myIsSnormRenderable.store(!mySimulatesMissingSnormTargets &&
                              (snormRenderable == GL_TRUE || epoxy_has_gl_extension("GL_EXT_render_snorm")));
    if (!myIsSnormRenderable.load())
        LogRhi.Log(LogLevel::Warning, "GL cannot draw to SNORM textures here; the GBuffer's normals use RGBA16F.");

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
    if (!format || aDesc.myWidth == 0 || aDesc.myHeight == 0 || aDesc.myWidth > limit || aDesc.myHeight > limit ||
        aDesc.myArraySize == 0 || (aDesc.myIsCube && (aDesc.myArraySize % 6 != 0 || aDesc.myWidth != aDesc.myHeight)))
        return nullptr;
    auto texture = myQueue->Make<RhiTexture>(aName, aDesc);
    myQueue->Submit(texture);
    if (RhiThread::IsMainThread() && texture->GetGLName() == 0)
        return nullptr;
    return texture;
}

std::shared_ptr<RhiTexture> RHI::MakeView(std::string_view aName, const std::shared_ptr<RhiTexture>& aTexture)
{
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
    myBackBuffer = texture;
    aBackBuffer->myResource = texture;
    aBackBuffer->myRenderTargetView = MakeView("Backbuffer RTV", texture);
    aBackBuffer->myViewport =
        Viewport{0.0f, 0.0f, static_cast<float>(myWidth), static_cast<float>(myHeight), 0.0f, 1.0f};
    if (myPresentFramebuffer == 0)
        glCreateFramebuffers(1, &myPresentFramebuffer);
    glNamedFramebufferTexture(myPresentFramebuffer, GL_COLOR_ATTACHMENT0, texture->GetGLName(), 0);
    glNamedFramebufferReadBuffer(myPresentFramebuffer, GL_COLOR_ATTACHMENT0);
    return true;
}

void RHI::Present(VSyncMode aMode, const std::function<void()>& anOverlay)
{
    RhiThread::CheckMainThread("RHI::Present");
    if (aMode != VSyncMode::Off && aMode != VSyncMode::On)
    {
        LogRhi.Log(LogLevel::Error, "Invalid VSyncMode '{}'!", static_cast<int>(aMode));
        return;
    }
    if (!myContext)
        return;
    SDL_GL_SetSwapInterval(aMode == VSyncMode::On ? 1 : 0);
    myGpuTimer->Begin("Present");
    // Nothing stays pending between frames: whatever reads a texture next sees its clear.
    if (myReplayer)
        myReplayer->ResolvePendingClears();
    if (myPresentFramebuffer != 0)
    {
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(myWindow, &drawableWidth, &drawableHeight);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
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
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        glViewport(0, 0, drawableWidth, drawableHeight);
        myGpuTimer->Begin("Debug overlay");
        anOverlay();
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glEnable(GL_FRAMEBUFFER_SRGB);
    }
    myGpuTimer->EndFrame();
    SDL_GL_SwapWindow(myWindow);
}

void RHI::ExecuteCommandList(GraphicsCommandList* aList)
{
    RhiThread::CheckMainThread("RHI::ExecuteCommandList");
    VIMO_ASSERT(aList && aList->IsFinished(), "ExecuteCommandList needs a finished command list.");
    if (!aList || !aList->IsFinished() || !myReplayer)
        return;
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
    return anObject ? anObject->GetDebugName() : std::string();
}

bool RHI::CreateConstantBuffer(std::string_view aName, std::size_t aSize, GPUBuffer& aOutBuffer)
{
    if (aSize > MaxConstantBufferBytes)
    {
        LogRhi.Log(
            LogLevel::Error,
            "Failed to create constant buffer '{}'! Requested size was {} but a constant buffer must be between 0 "
            "and 65536 bytes.",
            aName, aSize);
        return false;
    }
    aOutBuffer.myBuffer.reset();
    // D3D refuses these at creation; GL would not, so the refusal is made here.
    if (aSize == 0 || aSize % 16 != 0)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Constant Buffer '{}'! Reason: '{}'", aName,
                   HResultToString(HResult::E_InvalidArg));
        return false;
    }
    auto buffer = myQueue->Make<RhiBuffer>(aName, aSize, true, std::vector<std::byte>());
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Constant;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = aSize;
    aOutBuffer.myStride = static_cast<std::uint32_t>(aSize);
    return true;
}

bool RHI::CreateDynamicVertexBuffer(std::string_view aName, unsigned aStride, unsigned aCount, GPUBuffer& aOutBuffer)
{
    aOutBuffer.myBuffer.reset();
    const std::uint64_t byteSize = static_cast<std::uint64_t>(aStride) * aCount;
    unsigned simulated = mySimulatedBufferFailures.load();
    while (simulated > 0 && !mySimulatedBufferFailures.compare_exchange_weak(simulated, simulated - 1))
    {
    }
    // D3D refuses an empty buffer; a size past 32 bits would wrap to a buffer too small for its count.
    if (simulated > 0 || byteSize == 0 || byteSize > 0xffffffffu)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Dynamic Vertex Buffer '{}'!", aName);
        return false;
    }
    auto buffer = myQueue->Make<RhiBuffer>(aName, byteSize, true, std::vector<std::byte>());
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Vertex;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = byteSize;
    aOutBuffer.myStride = aStride;
    return true;
}

bool RHI::CreateVertexBuffer(std::string_view aName, const std::vector<MeshVertex>& aVertexList, GPUBuffer& aOutBuffer)
{
    if (aVertexList.empty())
    {
        LogRhi.Log(LogLevel::Error,
                   "Static Vertex Buffers must be created with data but aVertexList is empty for '{}'!", aName);
        return false;
    }
    aOutBuffer.myBuffer.reset();
    const std::size_t byteSize = aVertexList.size() * sizeof(MeshVertex);
    auto buffer = myQueue->Make<RhiBuffer>(aName, byteSize, false, CopyBytes(aVertexList.data(), byteSize));
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Vertex;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = byteSize;
    aOutBuffer.myStride = sizeof(MeshVertex);
    return true;
}

bool RHI::CreateIndexBuffer(std::string_view aName, const std::vector<std::uint32_t>& anIndexList,
                            GPUBuffer& aOutBuffer)
{
    if (anIndexList.empty())
    {
        LogRhi.Log(LogLevel::Error, "Index Buffers must be created with indices but aIndexList is empty for '{}'!",
                   aName);
        return false;
    }
    aOutBuffer.myBuffer.reset();
    const std::size_t byteSize = anIndexList.size() * sizeof(std::uint32_t);
    auto buffer = myQueue->Make<RhiBuffer>(aName, byteSize, false, CopyBytes(anIndexList.data(), byteSize));
    myQueue->Submit(buffer);
    aOutBuffer.myBuffer = std::move(buffer);
    aOutBuffer.myType = GPUBufferType::Index;
    aOutBuffer.myName.assign(aName);
    aOutBuffer.myByteSize = byteSize;
    aOutBuffer.myStride = sizeof(std::uint32_t);
    return true;
}

bool RHI::CreateSamplerState(const SamplerDesc& aDesc, Sampler& aOutSampler)
{
    VIMO_ASSERT(!aDesc.myName.empty(), "A sampler needs a name.");
    aOutSampler.myState.reset();
    // What D3D refuses as an invalid description.
    if (!RhiSampler::IsValidFilter(aDesc.myFilter) || aDesc.myAddressMode < 1 || aDesc.myAddressMode > 5 ||
        aDesc.myComparisonFunc < 1 || aDesc.myComparisonFunc > 8)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Sampler State '{}'!", aDesc.myName);
        return false;
    }
    auto sampler = myQueue->Make<RhiSampler>(aDesc.myName, aDesc.myFilter, aDesc.myAddressMode, aDesc.myComparisonFunc,
                                             aDesc.myBorderColor);
    myQueue->Submit(sampler);
    aOutSampler.myState = std::move(sampler);
    aOutSampler.myName = aDesc.myName;
    aOutSampler.myFilter = aDesc.myFilter;
    aOutSampler.myAddressMode = aDesc.myAddressMode;
    aOutSampler.myComparisonFunc = aDesc.myComparisonFunc;
    aOutSampler.myBorderColor = aDesc.myBorderColor;
    return true;
}

bool RHI::CreateGraphicsCommandList(std::string_view aName, GraphicsCommandList* aList)
{
    VIMO_ASSERT(aList && !aList->IsCreated(), "CreateGraphicsCommandList needs a fresh list.");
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

bool RHI::CreateShaderFromGLSL(const RhiShaderDesc& aDesc, std::shared_ptr<RhiShader>& aOutShader)
{
    auto shader = myQueue->Make<RhiShader>(aDesc);
    myQueue->Submit(shader);
    if (RhiThread::IsMainThread() && !shader->IsValid())
        return false;
    aOutShader = std::move(shader);
    return true;
}

bool RHI::CreateInputLayout(std::string_view aName, const std::vector<InputElementDesc>& someElements,
                            std::shared_ptr<RhiInputLayout>& aOutLayout)
{
    std::vector<RhiInputLayout::Element> elements;
    std::uint32_t offsets[2] = {0, 0};
    for (const InputElementDesc& desc : someElements)
    {
        const RhiVertexFormat* format = FindVertexFormat(desc.myFormat);
        if (!format || desc.myInputSlot > 1)
        {
            LogRhi.Log(LogLevel::Error, "Failed to create Input Layout '{}'! Element '{}{}' has format {} in slot {}.",
                       aName, desc.mySemanticName, desc.mySemanticIndex, desc.myFormat, desc.myInputSlot);
            return false;
        }
        elements.push_back({desc, offsets[desc.myInputSlot]});
        offsets[desc.myInputSlot] += format->myBytes;
    }
    aOutLayout = myQueue->Make<RhiInputLayout>(aName, std::move(elements));
    return true;
}

std::shared_ptr<RhiRasterizerState> RHI::CreateRasterizerState(std::string_view aName, const RasterizerStateDesc& aDesc)
{
    return myQueue->Make<RhiRasterizerState>(aName, aDesc);
}

std::shared_ptr<RhiBlendState> RHI::CreateBlendState(std::string_view aName, const BlendStateDesc& aDesc)
{
    return myQueue->Make<RhiBlendState>(aName, aDesc);
}

std::shared_ptr<RhiDepthStencilState> RHI::CreateDepthStencilState(std::string_view aName,
                                                                   const DepthStencilStateDesc& aDesc)
{
    return myQueue->Make<RhiDepthStencilState>(aName, aDesc);
}

bool RHI::CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader)
{
    return ShaderCompiler::CreateFromBytecode(aName, aBytes, aByteCount, aOutShader);
}

bool RHI::CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader,
                       std::string& aOutRefusal)
{
    return ShaderCompiler::CreateFromBytecode(aName, aBytes, aByteCount, aOutShader, aOutRefusal);
}

bool RHI::CompileShader(std::string_view aName, ShaderType aType, std::string_view aSource, std::string_view aPath,
                        Shader& aOutShader)
{
    return ShaderCompiler::Compile(aName, aType, aSource, aPath, aOutShader);
}

ShaderInfo RHI::ReflectShader(const void* aBytes, std::size_t aByteCount)
{
    return ShaderReflector::Reflect(aBytes, aByteCount);
}

bool RHI::CreatePipelineStateObject(const PipelineStateObjectDesc& aDesc, PipelineStateObject* aOutPSO)
{
    return PipelineStateObjectFactory::Create(*this, aDesc, aOutPSO);
}

bool RHI::CreateTexture(std::string_view aName, float aWidth, float aHeight, std::uint32_t aFormat,
                        std::uint8_t aBindFlags, Texture* aOutTexture, const std::array<float, 4>& aClearColor)
{
    VIMO_ASSERT(aOutTexture && !aOutTexture->myResource, "CreateTexture needs a record without a texture.");
    // A view the record already holds keeps its bind flag out.
    std::uint32_t bindFlags = 0;
    if ((aBindFlags & RhiBind::ShaderResource) && !aOutTexture->myShaderResourceView)
        bindFlags |= RhiBind::ShaderResource;
    if ((aBindFlags & RhiBind::RenderTarget) && !aOutTexture->myRenderTargetView)
        bindFlags |= RhiBind::RenderTarget;
    if ((aBindFlags & RhiBind::DepthStencil) && !aOutTexture->myDepthStencilView)
        bindFlags |= RhiBind::DepthStencil;

    RhiTextureDesc desc;
    desc.myWidth = aWidth > 0.0f ? static_cast<std::uint32_t>(aWidth) : 0;
    desc.myHeight = aHeight > 0.0f ? static_cast<std::uint32_t>(aHeight) : 0;
    desc.myFormat = aFormat;
    desc.myBindFlags = bindFlags;
    const std::string name(aName);
    std::shared_ptr<RhiTexture> texture = MakeTexture("T_" + name, desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create the Texture '{}'!", aName);
        return false;
    }
    aOutTexture->myResource = texture;
    if (bindFlags & RhiBind::ShaderResource)
        aOutTexture->myShaderResourceView = MakeView(name + "_SRV", texture);
    if (bindFlags & RhiBind::RenderTarget)
        aOutTexture->myRenderTargetView = MakeView(name + "_RTV", texture);
    if (bindFlags & RhiBind::DepthStencil)
        aOutTexture->myDepthStencilView = MakeView(name + "_DSV", texture);
    aOutTexture->myViewport = Viewport{0.0f, 0.0f, aWidth, aHeight, 0.0f, 1.0f};
    aOutTexture->myClearColor = aClearColor;
    return true;
}

bool RHI::UploadTexture(const Texture& aTexture, const void* someTexels, std::size_t aByteCount)
{
    RhiThread::CheckMainThread("RHI::UploadTexture");
    myQueue->Drain();
    const RhiTexture* texture = aTexture.myResource.get();
    const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
    if (!texture || texture->GetGLName() == 0 || texture->GetDesc().myDimension != RhiTextureDimension::Texture2D ||
        texture->GetDesc().myIsCube || texture->GetDesc().myArraySize != 1 || !format || format->myIsCompressed)
    {
        LogRhi.Log(LogLevel::Error, "Cannot upload to the texture '{}': it is not a made 2-D uncompressed texture.",
                   texture ? texture->GetDebugName() : std::string());
        return false;
    }
    const RhiTextureDesc& desc = texture->GetDesc();
    const std::size_t expected = static_cast<std::size_t>(desc.myWidth) * desc.myHeight * format->myBytes;
    if (!someTexels || aByteCount != expected)
    {
        LogRhi.Log(LogLevel::Error, "Cannot upload {} bytes to the texture '{}': it holds {}.", aByteCount,
                   texture->GetDebugName(), expected);
        return false;
    }
    if (myReplayer)
        myReplayer->ResolvePendingClear(*texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(texture->GetGLName(), 0, 0, 0, static_cast<GLsizei>(desc.myWidth),
                        static_cast<GLsizei>(desc.myHeight), format->myFormat, format->myType, someTexels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

bool RHI::CreateDepthStencil(std::string_view aName, SDL_Window* aWindow, DepthFormat aFormat, Texture* aOutTexture)
{
    int width = 0;
    int height = 0;
    if (aWindow)
        SDL_GL_GetDrawableSize(aWindow, &width, &height);
    std::uint32_t format = 0;
    switch (aFormat)
    {
    case DepthFormat::Depth32Float:
        format = DxgiFormat::R32_Typeless;
        break;
    case DepthFormat::Depth32FloatStencil8:
        format = DxgiFormat::R32G8X24_Typeless;
        break;
    default:
        throw std::runtime_error("Invalid DepthFormat!");
    }
    RhiTextureDesc desc;
    desc.myWidth = static_cast<std::uint32_t>(std::max(width, 0));
    desc.myHeight = static_cast<std::uint32_t>(std::max(height, 0));
    desc.myFormat = format;
    desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
    std::shared_ptr<RhiTexture> texture = MakeTexture(aName, desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create separate Depth Stencil! {}",
                   HResultToString(HResult::E_InvalidArg));
        return false;
    }
    const std::string name(aName);
    aOutTexture->myResource = texture;
    aOutTexture->myDepthStencilView = MakeView(name + "_DSV", texture);
    aOutTexture->myShaderResourceView = MakeView(name + "_SRV", texture);
    aOutTexture->myViewport = Viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    return true;
}

bool RHI::CreateShadowMap(std::string_view aName, float aSize, Texture* aOutTexture, bool aCube)
{
    RhiTextureDesc desc;
    desc.myWidth = desc.myHeight = aSize > 0.0f ? static_cast<std::uint32_t>(aSize) : 0;
    desc.myArraySize = aCube ? 6 : 1;
    desc.myIsCube = aCube;
    desc.myFormat = DxgiFormat::R24G8_Typeless;
    desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
    const std::string name(aName);
    std::shared_ptr<RhiTexture> texture = MakeTexture(name + "_SM", desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Shadow Map Texture '{}'!", aName);
        return false;
    }
    aOutTexture->myResource = texture;
    // One depth view over all six faces: a layered attachment, the face chosen per primitive.
    aOutTexture->myDepthStencilView = MakeView(name + "_DSV", texture);
    aOutTexture->myShaderResourceView = MakeView(name + "_SRV", texture);
    aOutTexture->myViewport = Viewport{0.0f, 0.0f, aSize, aSize, 0.0f, 1.0f};
    return true;
}

bool RHI::CreateGBuffer(std::string_view aName, unsigned aWidth, unsigned aHeight, GBuffer* aOutGBuffer)
{
    VIMO_ASSERT(!aName.empty(), "A GBuffer needs a name.");
    struct ChannelFormat
    {
        const char* myName;
        std::uint32_t myFormat;
    };
    static constexpr ChannelFormat channels[GBuffer::ChannelCount] = {
        {"Albedo", DxgiFormat::R8G8B8A8_Unorm},           {"PixelNormal", DxgiFormat::R16G16B16A16_Snorm},
        {"Material", DxgiFormat::R8G8B8A8_Unorm},         {"Effects", DxgiFormat::R16G16B16A16_Float},
        {"VertexNormal", DxgiFormat::R16G16B16A16_Snorm}, {"WorldPosition", DxgiFormat::R32G32B32A32_Float},
    };
    const bool snormRenderable = myIsSnormRenderable.load();
    const std::string name(aName);
    for (std::size_t i = 0; i < GBuffer::ChannelCount; ++i)
    {
        RhiTextureDesc desc;
        desc.myWidth = aWidth;
        desc.myHeight = aHeight;
        desc.myFormat = channels[i].myFormat;
        // Without SNORM render targets the normals go to a signed float target of the same width.
        if (desc.myFormat == DxgiFormat::R16G16B16A16_Snorm && !snormRenderable)
            desc.myFormat = DxgiFormat::R16G16B16A16_Float;
        desc.myBindFlags = RhiBind::ShaderResource | RhiBind::RenderTarget;
        const std::string channelName = name + "_" + channels[i].myName;
        std::shared_ptr<RhiTexture> texture = MakeTexture(channelName + "_T2D", desc);
        if (!texture)
        {
            LogRhi.Log(LogLevel::Error,
                       "Failed to create the GBuffer '{}' channel! The Texture '{}' couldn't be created!", aName,
                       channels[i].myName);
            return false;
        }
        GBufferChannel& channel = aOutGBuffer->myChannels[i];
        channel.myTexture = texture;
        channel.myRenderTargetView = MakeView(channelName + "_RTV", texture);
        channel.myShaderResourceView = MakeView(channelName + "_SRV", texture);
    }
    aOutGBuffer->myName = name;
    aOutGBuffer->myWidth = aWidth;
    aOutGBuffer->myHeight = aHeight;
    aOutGBuffer->myReserved = 0;
    aOutGBuffer->myViewport = Viewport{0.0f, 0.0f, static_cast<float>(aWidth), static_cast<float>(aHeight), 0.0f, 1.0f};
    return true;
}

bool RHI::ResizeTexture(unsigned aNewWidth, unsigned aNewHeight, Texture* aTexture)
{
    if (aNewWidth == 0 || aNewHeight == 0)
    {
        LogRhi.Log(LogLevel::Warning, "Tried to Resize Buffer but aNewHeight or aNewWidth was 0 or less! Ignoring.");
        return false;
    }
    if (!aTexture || !aTexture->myResource)
    {
        LogRhi.Log(LogLevel::Error, "Tried to Resize Buffer but Teture's resource was null! Ignoring.");
        return false;
    }
    RhiTextureDesc desc = aTexture->myResource->GetDesc();
    desc.myWidth = aNewWidth;
    desc.myHeight = aNewHeight;
    const std::string textureName = GetDebugName(aTexture->myResource.get());
    const std::string rtvName = GetDebugName(aTexture->myRenderTargetView.get());
    const std::string dsvName = GetDebugName(aTexture->myDepthStencilView.get());
    const std::string srvName = GetDebugName(aTexture->myShaderResourceView.get());
    const bool hadRtv = aTexture->myRenderTargetView != nullptr;
    const bool hadDsv = aTexture->myDepthStencilView != nullptr;
    const bool hadSrv = aTexture->myShaderResourceView != nullptr;
    aTexture->myShaderResourceView.reset();
    aTexture->myDepthStencilView.reset();
    aTexture->myRenderTargetView.reset();
    aTexture->myResource.reset();

    std::shared_ptr<RhiTexture> texture = MakeTexture(textureName, desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to recreate Buffer Texture '{}' after resizing!", textureName);
        return false;
    }
    aTexture->myResource = texture;
    if (hadRtv)
        aTexture->myRenderTargetView = MakeView(rtvName, texture);
    if (hadDsv)
        aTexture->myDepthStencilView = MakeView(dsvName, texture);
    if (hadSrv)
        aTexture->myShaderResourceView = MakeView(srvName, texture);
    aTexture->myViewport =
        Viewport{0.0f, 0.0f, static_cast<float>(aNewWidth), static_cast<float>(aNewHeight), 0.0f, 1.0f};
    return true;
}

bool RHI::ResizeGBuffer(unsigned aNewWidth, unsigned aNewHeight, GBuffer* aGBuffer)
{
    if (aNewWidth == 0 || aNewHeight == 0)
    {
        LogRhi.Log(LogLevel::Warning, "Tried to Resize Buffer but aNewHeight or aNewWidth was 0 or less! Ignoring.");
        return false;
    }
    for (GBufferChannel& channel : aGBuffer->myChannels)
    {
        if (!channel.myTexture)
            continue;
        RhiTextureDesc desc = channel.myTexture->GetDesc();
        desc.myWidth = aNewWidth;
        desc.myHeight = aNewHeight;
        const std::string textureName = GetDebugName(channel.myTexture.get());
        const std::string rtvName = GetDebugName(channel.myRenderTargetView.get());
        const std::string srvName = GetDebugName(channel.myShaderResourceView.get());
        channel = GBufferChannel();
        std::shared_ptr<RhiTexture> texture = MakeTexture(textureName, desc);
        if (!texture)
        {
            LogRhi.Log(LogLevel::Error, "Failed to recreate Buffer Texture '{}' after resizing!", textureName);
            return false;
        }
        channel.myTexture = texture;
        channel.myRenderTargetView = MakeView(rtvName, texture);
        channel.myShaderResourceView = MakeView(srvName, texture);
    }
    aGBuffer->myWidth = aNewWidth;
    aGBuffer->myHeight = aNewHeight;
    aGBuffer->myReserved = 0;
    aGBuffer->myViewport =
        Viewport{0.0f, 0.0f, static_cast<float>(aNewWidth), static_cast<float>(aNewHeight), 0.0f, 1.0f};
    return true;
}

bool RHI::ResizeSwapChain(unsigned aNewWidth, unsigned aNewHeight, Texture* aBackBuffer, Texture* aDepthBuffer,
                          std::vector<GraphicsCommandList*> someCommandLists)
{
    RhiThread::CheckMainThread("RHI::ResizeSwapChain");
    if (aNewWidth == 0 || aNewHeight == 0)
    {
        LogRhi.Log(LogLevel::Warning, "Tried to Resize Buffers but aNewHeight or aNewWidth was 0 or less! Ignoring.");
        return false;
    }
    RhiTextureDesc depthDesc;
    std::string depthName = "DepthBuffer_2D";
    std::string dsvName = "DepthBuffer_DSV";
    std::string srvName = "DepthBuffer_SRV";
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
        list->Reset();
        list->myIsCreated = false;
    }
    if (aBackBuffer)
    {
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

    const int oldWidth = myWidth;
    const int oldHeight = myHeight;
    myWidth = static_cast<int>(aNewWidth);
    myHeight = static_cast<int>(aNewHeight);
    if (aBackBuffer && !MakeBackBuffer(aBackBuffer))
    {
        myWidth = oldWidth;
        myHeight = oldHeight;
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
        if (!CreateGraphicsCommandList(listNames[i], someCommandLists[i]))
        {
            LogRhi.Log(LogLevel::Fatal, "Failed to recreate Graphics Command List after resizing Buffers!");
            throw std::runtime_error("Failed to recreate Graphics Command List after resizing Buffers!");
        }
    }
    return true;
}

HRESULT RHI::LoadDDSFromMemory(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                               std::shared_ptr<RhiTexture>* aOutResource, std::shared_ptr<RhiTexture>* aOutView,
                               std::size_t aMaxSize, std::uint32_t* aOutAlphaMode)
{
    std::string reason;
    return LoadDDS(aName, someBytes, aByteCount, aOutResource, aOutView, aMaxSize, aOutAlphaMode, reason);
}

HRESULT RHI::LoadDDS(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                     std::shared_ptr<RhiTexture>* aOutResource, std::shared_ptr<RhiTexture>* aOutView,
                     std::size_t aMaxSize, std::uint32_t* aOutAlphaMode, std::string& anOutReason)
{
    anOutReason.clear();
    if (aOutResource)
        aOutResource->reset();
    if (aOutView)
        aOutView->reset();
    if (aOutAlphaMode)
        *aOutAlphaMode = 0;
    if (!someBytes || (!aOutResource && !aOutView))
        return HResult::E_InvalidArg;
    const auto* bytes = static_cast<const std::byte*>(someBytes);
    DDS::TextureData data;
    DDS::Result result = DDS::Read(bytes, aByteCount, aMaxSize, data);
    const auto tooBig = [this, &data] {
        const std::uint32_t limit = data.myDimension == DDS::Dimension::Texture3D ? 2048u : myMaxTextureSize.load();
        return data.myWidth > limit || data.myHeight > limit || data.myDepth > limit;
    };
    // What D3D refuses at creation is refused here, on the caller's thread; the retry uses the
    // largest sizes every device takes (feature level 11_0).
    if (result == DDS::Ok && tooBig() && aMaxSize == 0 && data.myMipCount > 1)
        result = DDS::Read(bytes, aByteCount, data.myDimension == DDS::Dimension::Texture3D ? 2048 : 8192, data);
    if (result == DDS::Ok)
        result = CheckDDSTexture(data, myMaxTextureSize.load(), anOutReason);
    if (result != DDS::Ok)
        return result;

    RhiTextureDesc desc;
    desc.myDimension = static_cast<RhiTextureDimension>(data.myDimension);
    desc.myWidth = data.myWidth;
    desc.myHeight = data.myHeight;
    desc.myDepth = data.myDepth;
    desc.myMipLevels = data.myMipCount;
    desc.myArraySize = data.myArraySize;
    desc.myFormat = data.myFormat;
    desc.myBindFlags = RhiBind::ShaderResource;
    desc.myIsCube = data.myIsCube;
    // The GL object may be made later on the GL thread: the texture keeps its own copy.
    std::vector<RhiSubresourceData> subresources(data.mySubresources.size());
    for (std::size_t i = 0; i < subresources.size(); ++i)
    {
        const DDS::Subresource& subresource = data.mySubresources[i];
        const std::size_t slices = desc.myDimension == RhiTextureDimension::Texture3D
                                       ? std::max<std::size_t>(1, data.myDepth >> (i % data.myMipCount))
                                       : 1;
        subresources[i].myBytes.assign(subresource.myData, subresource.myData + subresource.myByteCount * slices);
    }
    auto texture = myQueue->Make<RhiTexture>(aName, desc, std::move(subresources));
    myQueue->Submit(texture);
    if (RhiThread::IsMainThread() && texture->GetGLName() == 0)
        return HResult::E_Fail;
    if (aOutView)
        *aOutView = MakeView(std::string(aName) + "_SRV", texture);
    if (aOutResource)
        *aOutResource = std::move(texture);
    if (aOutAlphaMode)
        *aOutAlphaMode = data.myAlphaMode;
    return HResult::S_Ok;
}

bool RHI::CreateTextureFromDDS(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                               Texture* aOutTexture)
{
    VIMO_ASSERT(!aName.empty() && aOutTexture && !aOutTexture->myResource,
                "CreateTextureFromDDS needs a name and a fresh record.");
    std::shared_ptr<RhiTexture> texture;
    std::shared_ptr<RhiTexture> view;
    std::string reason;
    const HRESULT result = LoadDDS(aName, someBytes, aByteCount, &texture, &view, 0, nullptr, reason);
    if (Failed(result))
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Texture '{}'!", aName);
        LogRhi.Log(LogLevel::Error, "The DDS data of '{}' was refused: {}", aName, HResultToString(result));
        if (!reason.empty())
            LogRhi.Log(LogLevel::Error, "'{}': {}.", aName, reason);
        return false;
    }
    const RhiTextureDesc& desc = texture->GetDesc();
    if (desc.myDimension == RhiTextureDimension::Texture2D)
    {
        aOutTexture->myResource = texture;
        aOutTexture->myViewport.myWidth = static_cast<float>(desc.myWidth);
        aOutTexture->myViewport.myHeight = static_cast<float>(desc.myHeight);
    }
    else
    {
        LogRhi.Log(LogLevel::Warning, "When creating Texture '{}' viewport was not set as Texture is not 2D.", aName);
    }
    aOutTexture->myShaderResourceView = std::move(view);
    return true;
}
