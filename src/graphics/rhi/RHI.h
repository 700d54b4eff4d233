#pragma once
// The renderer's one GPU device over OpenGL 4.5: the context and presentation of the game
// window, every buffer, texture, sampler, shader and state, and the command lists the renderer
// records on several threads. Creators run on any thread and make no GL call there (see
// RhiResourceQueue); Initialize, Present, ExecuteCommandList and everything else that touches GL
// run on the thread that initialised the RHI, which is checked in every build.

#include "graphics/rhi/HResult.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
class Texture;
class GBuffer;
class GPUBuffer;
class Sampler;
class GraphicsCommandList;
class RhiObject;
class RhiResourceQueue;
class RhiReplayer;
class RhiGpuTimer;
class RhiTexture;
struct RhiTextureDesc;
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

// The formats of a separate depth buffer.
enum class DepthFormat : std::uint8_t
{
    Depth32Float = 0,
    Depth32FloatStencil8 = 1,
};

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
    // Test seam: before Initialize, makes the RHI start as if GL could not draw to SNORM
    // textures, so the fallback that GL drivers without GL_EXT_render_snorm take can be tested
    // on a driver that has it.
    void SimulateMissingSnormRenderTargets() { mySimulatesMissingSnormTargets = true; }
    // Test seam: the next aCount CreateDynamicVertexBuffer calls, from any thread, fail as a
    // driver refusing the buffer would (error line, empty record), so the callers' handling of
    // an instance buffer that cannot be made can be tested. 0 ends it.
    void SimulateDynamicVertexBufferFailures(unsigned aCount) { mySimulatedBufferFailures.store(aCount); }

    // Shows the back buffer in the window. anOverlay, when given, runs after the back buffer is
    // copied into the window and before the swap, with the window's framebuffer bound over its
    // whole drawable and the clip origin at the lower left.
    void Present(VSyncMode aMode, const std::function<void()>& anOverlay = {});
    // Returns once the GPU has done every command given so far.
    void WaitForGpu();
    // Frame end: the runs of cached modules the GPU has counted go to their guards (never waits).
    void NoteCountedRuns();
    // Makes every queued GL object, then replays a finished list from default state.
    void ExecuteCommandList(GraphicsCommandList* aList);

    // The object's debug name; empty for none.
    static std::string GetDebugName(const RhiObject* anObject);

    // Buffers and samplers. Each fills the caller's record; false with an error line on failure.
    bool CreateConstantBuffer(std::string_view aName, std::size_t aSize, GPUBuffer& aOutBuffer);
    bool CreateDynamicVertexBuffer(std::string_view aName, unsigned aStride, unsigned aCount, GPUBuffer& aOutBuffer);
    bool CreateVertexBuffer(std::string_view aName, const std::vector<MeshVertex>& aVertexList, GPUBuffer& aOutBuffer);
    bool CreateIndexBuffer(std::string_view aName, const std::vector<std::uint32_t>& anIndexList,
                           GPUBuffer& aOutBuffer);
    bool CreateSamplerState(const SamplerDesc& aDesc, Sampler& aOutSampler);

    bool CreateGraphicsCommandList(std::string_view aName, GraphicsCommandList* aList);

    // Textures. Sizes in pixels; a fractional size makes a texture of the whole part and a
    // viewport of the size given. aFormat is a DXGI format number, aBindFlags RhiBind bits.
    bool CreateTexture(std::string_view aName, float aWidth, float aHeight, std::uint32_t aFormat,
                       std::uint8_t aBindFlags, Texture* aOutTexture,
                       const std::array<float, 4>& aClearColor = {0.0f, 0.0f, 0.0f, 0.0f});
    // A depth buffer the size of the window's drawable; throws std::runtime_error "Invalid
    // DepthFormat!" for a format outside the enum.
    bool CreateDepthStencil(std::string_view aName, SDL_Window* aWindow, DepthFormat aFormat, Texture* aOutTexture);
    // A square depth map, or a cube of six faces drawn through one layered view.
    bool CreateShadowMap(std::string_view aName, float aSize, Texture* aOutTexture, bool aCube);
    bool CreateGBuffer(std::string_view aName, unsigned aWidth, unsigned aHeight, GBuffer* aOutGBuffer);
    // A texture from the bytes of a ".dds" file, uploaded in the file's own format. A file that
    // is not 2-D (1-D, volume) gives the record only its shader-resource view.
    bool CreateTextureFromDDS(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                              Texture* aOutTexture);
    // The DDS reader's creation step: checks the bytes and makes the texture (named aName) and a
    // shader-resource view over all of it ("{}_SRV"); either output may be absent, not both.
    // aMaxSize 0 keeps every level. Logs nothing: the result says what failed.
    HRESULT LoadDDSFromMemory(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                              std::shared_ptr<RhiTexture>* aOutResource, std::shared_ptr<RhiTexture>* aOutView,
                              std::size_t aMaxSize, std::uint32_t* aOutAlphaMode);
    // GL thread: replaces mip 0 of a 2-D, uncompressed texture whole with aByteCount bytes, rows
    // width texels apart, top row first. Queued objects are made first. False with an error line
    // when the texture has no GL side or the bytes do not fill it exactly.
    bool UploadTexture(const Texture& aTexture, const void* someTexels, std::size_t aByteCount);
    // Re-create at a new size with the same description, views and names; the records keep
    // their identity.
    bool ResizeTexture(unsigned aNewWidth, unsigned aNewHeight, Texture* aTexture);
    bool ResizeGBuffer(unsigned aNewWidth, unsigned aNewHeight, GBuffer* aGBuffer);
    // A new back buffer and main depth buffer at the new size; the lists are reset and made again
    // under their names. A failure after the old buffers are gone throws std::runtime_error.
    bool ResizeSwapChain(unsigned aNewWidth, unsigned aNewHeight, Texture* aBackBuffer, Texture* aDepthBuffer,
                         std::vector<GraphicsCommandList*> someCommandLists);

    // The pieces of a pipeline state. A shader's GL program is made on the GL thread (at once
    // when called there, so its validity can be read back at once: false, and aOutShader is the
    // failed shader, whose GetFailure says why).
    bool CreateShaderFromGLSL(const RhiShaderDesc& aDesc, std::shared_ptr<RhiShader>& aOutShader);
    // False for an element whose format no vertex input can read.
    bool CreateInputLayout(std::string_view aName, const std::vector<InputElementDesc>& someElements,
                           std::shared_ptr<RhiInputLayout>& aOutLayout);
    std::shared_ptr<RhiRasterizerState> CreateRasterizerState(std::string_view aName, const RasterizerStateDesc& aDesc);
    std::shared_ptr<RhiBlendState> CreateBlendState(std::string_view aName, const BlendStateDesc& aDesc);
    std::shared_ptr<RhiDepthStencilState> CreateDepthStencilState(std::string_view aName,
                                                                  const DepthStencilStateDesc& aDesc);

    // Shaders as SPIR-V: from compiled bytes (refused unless the SPIR-V validator accepts them; the
    // stage comes from the module), from HLSL source (aPath names it in messages and is the base of
    // its includes), and their reflection. No device is needed: any thread, before Initialize too.
    static bool CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader);
    // The same without the log line: aOutRefusal says why bytes were refused.
    static bool CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader,
                             std::string& aOutRefusal);
    static bool CompileShader(std::string_view aName, ShaderType aType, std::string_view aSource,
                              std::string_view aPath, Shader& aOutShader);
    static ShaderInfo ReflectShader(const void* aBytes, std::size_t aByteCount);

    // True only when every requested part was made; the record keeps what was made before a
    // failure. Any thread: each stage's GLSL is made on the calling thread, its GL program on the
    // GL thread.
    bool CreatePipelineStateObject(const PipelineStateObjectDesc& aDesc, PipelineStateObject* aOutPSO);

    // GL thread: makes queued objects and deletes queued deletions now (ExecuteCommandList does
    // this itself), and carries out the clears the executed lists left pending, so what reads a
    // texture outside the lists sees them (Present does so too).
    void ProcessResourceQueue();
    RhiResourceQueue& GetResourceQueue() { return *myQueue; }

    // GPU time per section of the frame (marked lists, "Present", "Debug overlay"); off until
    // enabled. Each Present closes a frame.
    RhiGpuTimer& GetGpuTimer() { return *myGpuTimer; }

    // Drawable size of the window in pixels.
    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }

private:
    void Release();
    // Null with nothing queued when GL would refuse the description; the CPU side is complete
    // either way, the GL side made now on the GL thread or at the next drain.
    std::shared_ptr<RhiTexture> MakeTexture(std::string_view aName, const RhiTextureDesc& aDesc);
    // LoadDDSFromMemory, with the line that says why a file was refused (empty when the result says it all).
    HRESULT LoadDDS(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                    std::shared_ptr<RhiTexture>* aOutResource, std::shared_ptr<RhiTexture>* aOutView,
                    std::size_t aMaxSize, std::uint32_t* aOutAlphaMode, std::string& anOutReason);
    std::shared_ptr<RhiTexture> MakeView(std::string_view aName, const std::shared_ptr<RhiTexture>& aTexture);
    bool MakeBackBuffer(Texture* aBackBuffer);

    std::shared_ptr<RhiResourceQueue> myQueue;
    std::unique_ptr<RhiReplayer> myReplayer;
    std::unique_ptr<RhiGpuTimer> myGpuTimer;
    SDL_Window* myWindow = nullptr;
    void* myContext = nullptr; // SDL_GLContext
    std::shared_ptr<RhiTexture> myBackBuffer;
    std::uint32_t myPresentFramebuffer = 0;
    int myWidth = 0;
    int myHeight = 0;
    // Read by creators on any thread.
    std::atomic<std::uint32_t> myMaxTextureSize{16384}; // pixels
    std::atomic<bool> myIsSnormRenderable{true};
    bool mySimulatesMissingSnormTargets = false;
    std::atomic<unsigned> mySimulatedBufferFailures{0};
    std::string myDeviceName;
    std::string myContextName;
    std::string mySwapChainName;
};
