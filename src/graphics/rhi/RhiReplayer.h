#pragma once
// Replays finished command lists on the GL context (GL thread only). Each list starts from
// default state with a virtual register file per stage; at each draw the registers the bound
// programs read are resolved to GL bindings, with zero-filled stand-ins where D3D would read
// zeros from an empty register or vertex slot. Framebuffers, vertex arrays and program
// pipelines are made lazily and cached until an object they use is deleted.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class RHICommandList;
class RhiObject;
class RhiBuffer;
class RhiTexture;
class RhiSampler;
class RhiShader;
class RhiInputLayout;
class RhiRasterizerState;
class RhiBlendState;
class RhiDepthStencilState;
struct RhiCommand;
class RhiGpuTimer;

struct RhiFramebuffer
{
    std::uint32_t myName = 0;
    std::uint32_t myStatus = 0; // GL's completeness status
    bool myIsLogged = false;    // an incomplete one's error, logged once
};

class RhiReplayer
{
public:
    RhiReplayer();
    ~RhiReplayer();
    RhiReplayer(const RhiReplayer&) = delete;
    RhiReplayer& operator=(const RhiReplayer&) = delete;

    void Replay(const RHICommandList& aList);
    // Drops cache entries that use the object (called just before its GL side goes).
    void Forget(const RhiObject* anObject);
    // The timer a list's sections go to (the list's own name until its first mark); null for none.
    void SetTimer(RhiGpuTimer* aTimer) { myTimer = aTimer; }

private:
    static constexpr int StageCount = 3; // vertex, pixel, geometry

    struct StageRegisters
    {
        std::array<const RhiBuffer*, 15> myConstantBuffers{};
        std::array<const RhiTexture*, 128> myTextures{};
        std::array<const RhiSampler*, 16> mySamplers{};
    };

    using FramebufferKey = std::array<const RhiTexture*, 7>;
    using VertexArrayKey = std::pair<const RhiInputLayout*, const RhiShader*>;
    using PipelineKey = std::array<const RhiShader*, 3>;

    void ResetState();
    void Execute(const RHICommandList& aList, const RhiCommand& aCommand);
    void SetRenderTargets(const RHICommandList& aList, const RhiCommand& aCommand);
    // The framebuffer of these attachments, made on first use and kept even when GL cannot draw
    // to them (then logged once, when asked).
    std::map<std::array<const RhiTexture*, 7>, RhiFramebuffer>::iterator
    FindFramebuffer(const std::array<const RhiTexture*, 7>& aKey, bool aLogIncomplete);
    // Clears one target through a framebuffer, so the driver fills it where it draws (on its
    // rasterizer threads, queued behind earlier work) instead of on this thread after waiting for
    // that work. False where a framebuffer cannot clear it alike; the caller clears the texture.
    bool ClearThroughFramebuffer(const RhiTexture& aTarget, bool anIsDepth, const float* aColor, bool aHasStencil);
    void DrawPrepared(const RhiCommand& aCommand);
    bool PrepareDraw();
    void BindStageResources(const RhiShader& aShader, int aStage);
    void ApplyRasterizerState();
    void ApplyDepthStencilState();
    void ApplyBlendState();
    std::uint32_t GetPipeline();
    std::uint32_t GetVertexArray();
    std::uint32_t GetZeroTexture(std::uint8_t aKind, bool anIsShadow);
    void Upload(RhiBuffer& aBuffer, const void* someBytes, std::uint32_t aByteCount);
    void WriteBackUploads();

    RhiGpuTimer* myTimer = nullptr;
    StageRegisters myRegisters[StageCount];
    const RhiBuffer* myVertexBuffers[2] = {nullptr, nullptr};
    std::uint32_t myVertexStrides[2] = {0, 0};
    const RhiBuffer* myIndexBuffer = nullptr;

    const RhiShader* myShaders[StageCount] = {nullptr, nullptr, nullptr}; // vertex, pixel, geometry
    const RhiInputLayout* myInputLayout = nullptr;
    const RhiRasterizerState* myRasterizerState = nullptr;
    const RhiBlendState* myBlendState = nullptr;
    const RhiDepthStencilState* myDepthStencilState = nullptr;
    std::uint32_t myStencilRef = 0;
    std::uint8_t myTopology = 0;
    bool myHasTarget = false;
    bool myStatesDirty = true;

    std::map<FramebufferKey, RhiFramebuffer> myFramebuffers;
    std::uint32_t myBoundFramebuffer = 0;
    std::map<VertexArrayKey, std::uint32_t> myVertexArrays;
    std::map<PipelineKey, std::uint32_t> myPipelines;

    // Per-draw uploads: a persistently mapped ring in four segments, each fenced when left so
    // it is reused only once the GPU is done with it. Each draw reads its own bytes, and
    // updating a buffer never waits for earlier draws that read it.
    std::uint32_t myRing = 0;
    std::byte* myRingMemory = nullptr;
    std::uint64_t myRingHead = 0;
    std::uint32_t myRingSegment = 0;
    std::array<void*, 4> myRingFences{}; // GLsync
    std::uint64_t myRingAlignment = 256;
    // Buffers whose newest contents sit in the ring; copied home when the list ends.
    std::vector<RhiBuffer*> myUploaded;

    std::uint32_t myZeroUniformBuffer = 0;
    std::uint32_t myZeroVertexBuffer = 0;
    std::uint32_t myDefaultSampler = 0;
    // Per RhiTextureKind, colour and depth.
    std::uint32_t myZeroTextures[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
};
