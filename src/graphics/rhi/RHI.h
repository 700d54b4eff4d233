#pragma once
// The renderer's one GPU device over OpenGL 4.5: the context and presentation of the game
// window, every buffer, texture, sampler, shader and state, and the command lists the renderer
// records on several threads. Creators run on any thread and make no GL call there (see
// RhiResourceQueue); Initialize, Present, ExecuteCommandList and everything else that touches GL
// run on the thread that initialised the RHI, which is checked in every build.

#include "graphics/rhi/HResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
class Texture;
class GPUBuffer;
class Sampler;
class GraphicsCommandList;
class RhiObject;
class RhiResourceQueue;
class RhiReplayer;
class RhiTexture;
class RhiShader;
class RhiInputLayout;
class RhiRasterizerState;
class RhiBlendState;
class RhiDepthStencilState;
struct SamplerDesc;
struct MeshVertex;
struct RhiShaderDesc;
struct InputElementDesc;
struct RasterizerStateDesc;
struct BlendStateDesc;
struct DepthStencilStateDesc;
class Shader;
struct ShaderInfo;
struct PipelineStateObjectDesc;
class PipelineStateObject;
enum class ShaderType : std::uint8_t;

enum class VSyncMode : std::uint8_t
{
    Off = 0, // present at once
    On = 1,  // wait for one vertical blank
};

class RHI
{
public:
    RHI();
    ~RHI();
    RHI(const RHI&) = delete;
    RHI& operator=(const RHI&) = delete;

    // Makes the GL 4.5 context on the window (made with SDL_WINDOW_OPENGL) and fills the back
    // buffer and main depth buffer at the window's drawable size. The calling thread becomes the
    // GL thread. aDebug is accepted and unused.
    bool Initialize(SDL_Window* aWindow, bool aDebug, Texture* aBackBuffer, Texture* aDepthBuffer);
    bool IsInitialized() const { return myContext != nullptr; }

    // Shows the back buffer in the window.
    void Present(VSyncMode aMode);
    // Makes every queued GL object, then replays a finished list from default state.
    void ExecuteCommandList(GraphicsCommandList* aList);

    // The object's debug name; empty for none.
    static std::string GetDebugName(const RhiObject* anObject);

    // Buffers and samplers. Each fills the caller's record; false with an error line on failure.
    bool CreateConstantBuffer(std::string_view aName, std::size_t aSize, GPUBuffer& aOutBuffer);
    bool CreateDynamicVertexBuffer(std::string_view aName, unsigned aStride, unsigned aCount, GPUBuffer& aOutBuffer);
    bool CreateVertexBuffer(std::string_view aName, const std::vector<MeshVertex>& aVertexList, GPUBuffer& aOutBuffer);
    bool CreateIndexBuffer(std::string_view aName, const std::vector<std::uint32_t>& anIndexList, GPUBuffer& aOutBuffer);
    bool CreateSamplerState(const SamplerDesc& aDesc, Sampler& aOutSampler);

    bool CreateGraphicsCommandList(std::string_view aName, GraphicsCommandList* aList);

    // The pieces of a pipeline state. A shader's GL program is made on the GL thread (at once
    // when called there, so its validity can be read back at once).
    bool CreateShaderFromGLSL(const RhiShaderDesc& aDesc, std::shared_ptr<RhiShader>& aOutShader);
    // False for an element whose format no vertex input can read.
    bool CreateInputLayout(std::string_view aName, const std::vector<InputElementDesc>& someElements,
                           std::shared_ptr<RhiInputLayout>& aOutLayout);
    std::shared_ptr<RhiRasterizerState> CreateRasterizerState(std::string_view aName, const RasterizerStateDesc& aDesc);
    std::shared_ptr<RhiBlendState> CreateBlendState(std::string_view aName, const BlendStateDesc& aDesc);
    std::shared_ptr<RhiDepthStencilState> CreateDepthStencilState(std::string_view aName,
                                                                  const DepthStencilStateDesc& aDesc);

    // Shaders as SPIR-V: from compiled bytes (the stage comes from the module), from HLSL source
    // (aPath names it in messages and is the base of its includes), and their reflection. No
    // device is needed: any thread, before Initialize too.
    static bool CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader);
    static bool CompileShader(std::string_view aName, ShaderType aType, std::string_view aSource, std::string_view aPath,
                              Shader& aOutShader);
    static ShaderInfo ReflectShader(const void* aBytes, std::size_t aByteCount);

    // True only when every requested part was made; the record keeps what was made before a
    // failure. Any thread: each stage's GLSL is made on the calling thread, its GL program on the
    // GL thread.
    bool CreatePipelineStateObject(const PipelineStateObjectDesc& aDesc, PipelineStateObject* aOutPSO);

    // GL thread: makes queued objects and deletes queued deletions now (ExecuteCommandList does
    // this itself).
    void ProcessResourceQueue();
    RhiResourceQueue& GetResourceQueue() { return *myQueue; }

    // Drawable size of the window in pixels.
    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }

private:
    void Release();

    std::shared_ptr<RhiResourceQueue> myQueue;
    std::unique_ptr<RhiReplayer> myReplayer;
    SDL_Window* myWindow = nullptr;
    void* myContext = nullptr; // SDL_GLContext
    std::shared_ptr<RhiTexture> myBackBuffer;
    std::uint32_t myPresentFramebuffer = 0;
    int myWidth = 0;
    int myHeight = 0;
    std::string myDeviceName;
    std::string myContextName;
    std::string mySwapChainName;
};
