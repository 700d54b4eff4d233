#include "graphics/rhi/RHI.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiFormat.h"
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

#include <cassert>
#include <cstring>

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

RHI::RHI() : myQueue(std::make_shared<RhiResourceQueue>()) {}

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
        LogRhi.Log(LogLevel::Error, "Failed to initialize DirectX11! {}", HResultToString(HResult::DxgiErrorUnsupported));
        LogRhi.Log(LogLevel::Error, "SDL could not make a GL 4.5 core context: {}", SDL_GetError());
        RhiThread::ClearMainThread();
        return false;
    }
    if (epoxy_gl_version() < 45)
    {
        LogRhi.Log(LogLevel::Error, "Failed to initialize DirectX11! {}", HResultToString(HResult::DxgiErrorUnsupported));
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
    myQueue->SetDestroyListener([this](const RhiObject* anObject) {
        if (myReplayer)
            myReplayer->Forget(anObject);
    });

    const float width = static_cast<float>(myWidth);
    const float height = static_cast<float>(myHeight);
    if (aBackBuffer)
    {
        RhiTextureDesc desc;
        desc.myWidth = static_cast<std::uint32_t>(myWidth);
        desc.myHeight = static_cast<std::uint32_t>(myHeight);
        desc.myFormat = DxgiFormat::R8G8B8A8_Unorm;
        desc.myBindFlags = RhiBind::RenderTarget;
        myBackBuffer = myQueue->Make<RhiTexture>("Backbuffer RTV", desc);
        myQueue->Submit(myBackBuffer);
        if (myBackBuffer->GetGLName() == 0)
        {
            LogRhi.Log(LogLevel::Error, "Failed to retrieve Back Buffer! {}", HResultToString(HResult::E_OutOfMemory));
            return false;
        }
        aBackBuffer->myResource = myBackBuffer;
        aBackBuffer->myRenderTargetView = myBackBuffer;
        aBackBuffer->myViewport = Viewport{0.0f, 0.0f, width, height, 0.0f, 1.0f};
        glCreateFramebuffers(1, &myPresentFramebuffer);
        glNamedFramebufferTexture(myPresentFramebuffer, GL_COLOR_ATTACHMENT0, myBackBuffer->GetGLName(), 0);
        glNamedFramebufferReadBuffer(myPresentFramebuffer, GL_COLOR_ATTACHMENT0);
    }
    if (aDepthBuffer)
    {
        RhiTextureDesc desc;
        desc.myWidth = static_cast<std::uint32_t>(myWidth);
        desc.myHeight = static_cast<std::uint32_t>(myHeight);
        desc.myFormat = DxgiFormat::R32_Typeless;
        desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
        std::shared_ptr<RhiTexture> depth = myQueue->Make<RhiTexture>("DepthBuffer_2D", desc);
        myQueue->Submit(depth);
        if (depth->GetGLName() == 0)
        {
            LogRhi.Log(LogLevel::Error, "Failed to create Depth Stencil! {}", HResultToString(HResult::E_OutOfMemory));
            return false;
        }
        aDepthBuffer->myResource = depth;
        aDepthBuffer->myDepthStencilView = depth;
        aDepthBuffer->myShaderResourceView = depth;
        aDepthBuffer->myViewport = Viewport{0.0f, 0.0f, width, height, 0.0f, 1.0f};
    }
    LogRhi.Log(LogLevel::Log, "RHI Initialized.");
    return true;
}

void RHI::Present(VSyncMode aMode)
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
    SDL_GL_SwapWindow(myWindow);
}

void RHI::ExecuteCommandList(GraphicsCommandList* aList)
{
    RhiThread::CheckMainThread("RHI::ExecuteCommandList");
    assert(aList && aList->IsFinished() && "ExecuteCommandList needs a finished command list.");
    if (!aList || !aList->IsFinished() || !myReplayer)
        return;
    myQueue->Drain();
    myReplayer->Replay(*aList);
}

void RHI::ProcessResourceQueue()
{
    myQueue->Drain();
}

std::string RHI::GetDebugName(const RhiObject* anObject)
{
    return anObject ? anObject->GetDebugName() : std::string();
}

bool RHI::CreateConstantBuffer(std::string_view aName, std::size_t aSize, GPUBuffer& aOutBuffer)
{
    if (aSize > MaxConstantBufferBytes)
    {
        LogRhi.Log(LogLevel::Error,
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
    // D3D refuses an empty buffer; a size past 32 bits would wrap to a buffer too small for its count.
    if (byteSize == 0 || byteSize > 0xffffffffu)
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
        LogRhi.Log(LogLevel::Error, "Static Vertex Buffers must be created with data but aVertexList is empty for '{}'!",
                   aName);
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

bool RHI::CreateIndexBuffer(std::string_view aName, const std::vector<std::uint32_t>& anIndexList, GPUBuffer& aOutBuffer)
{
    if (anIndexList.empty())
    {
        LogRhi.Log(LogLevel::Error, "Index Buffers must be created with indices but aIndexList is empty for '{}'!", aName);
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
    assert(!aDesc.myName.empty() && "A sampler needs a name.");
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
    assert(aList && !aList->IsCreated() && "CreateGraphicsCommandList needs a fresh list.");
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
