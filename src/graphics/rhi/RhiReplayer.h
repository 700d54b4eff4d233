#pragma once
// Replays finished command lists on the GL context (GL thread only). Each list starts from
// default state with a virtual register file per stage; at each draw the registers the bound
// programs read are resolved to GL bindings, with zero-filled stand-ins where D3D would read
// zeros from an empty register or vertex slot. Framebuffers, vertex arrays and program
// pipelines are made lazily and cached until an object they use is deleted.
// A clear is kept pending until its target is next drawn to, read or copied: then the driver
// folds it into the draws into that target (llvmpipe fills each tile as it starts it, or drops
// the clear where an opaque draw covers the tile) instead of filling the whole target alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
enum class RhiShaderStage : std::uint8_t;

namespace ShaderCacheFile
{
class ModuleGuard;
}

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
    // Carries out the pending clears: of every target, or of one (and its views). Anything that
    // reads or writes a texture outside the lists (present, read-back, upload) does this first.
    void ResolvePendingClears();
    void ResolvePendingClear(const RhiTexture& aTexture);
    std::size_t GetPendingClearCount() const { return myPendingClears.size(); }
    // Frame end: the counts of the cached modules' runs that the GPU has ready go to their guards.
    void NoteCountedRuns();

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
    std::map<std::array<const RhiTexture*, 7>, RhiFramebuffer>::iterator FindFramebuffer(
        const std::array<const RhiTexture*, 7>& aKey, bool aLogIncomplete);
    // Clears one target through a framebuffer, so the driver fills it where it draws (on its
    // rasterizer threads, queued behind earlier work) instead of on this thread after waiting for
    // that work. False where a framebuffer cannot clear it alike; the caller clears the texture.
    bool ClearThroughFramebuffer(const RhiTexture& aTarget, bool anIsDepth, const float* aColor, bool aHasStencil);
    // Keeps the clear pending, or clears a target of the bound framebuffer in place. False where
    // a framebuffer cannot clear the target alike; the caller clears it now.
    bool DeferClear(const RhiTexture& aTarget, bool anIsDepth, const float* aColor, bool aHasStencil);
    // Clears attachment 0-5 (colour) or 6 (depth) of the bound framebuffer.
    void ClearBoundAttachment(std::uint32_t anAttachment, bool anIsDepth, const float* aColor, bool aHasStencil);
    void ResolveBoundAttachments();
    void ResolveSampledTextures();
    // Copies a depth texture by a draw that writes each texel's depth (and stencil) into the same
    // texel of the copy: queued like a draw, where a texture copy made llvmpipe wait for the work
    // queued before it and copy on this thread while its rasterizer threads idled. False where
    // the driver cannot (the caller copies the texture).
    bool CopyDepthByDrawing(const RhiTexture& aSource, const RhiTexture& aDestination);
    void DrawPrepared(const RhiCommand& aCommand);
    bool PrepareDraw();
    // Around a draw: the runs of the stages PrepareDraw noted for counting are counted.
    void BeginRunCounts();
    void EndRunCounts();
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
    FramebufferKey myBoundKey{}; // the bound framebuffer's attachments
    bool myBoundComplete = false;

    // A clear not yet carried out, by the GL name its target and the target's views share.
    struct PendingClear
    {
        const RhiTexture* myOwner = nullptr; // the texture that owns the GL name
        std::uint32_t myName = 0;
        bool myIsDepth = false;
        bool myHasStencil = false;
        std::array<float, 4> myColor{};
    };
    std::vector<PendingClear> myPendingClears;
    std::vector<PendingClear>::iterator FindPendingClear(std::uint32_t aName);
    void ResolveAlone(std::vector<PendingClear>::iterator aPending);

    // The bound target's viewport and depth range, restored after a copy's draw.
    std::array<float, 6> myViewport{};

    // Views of a depth texture as a 2-D array, reading its depth and its stencil.
    struct DepthCopySource
    {
        const RhiTexture* myOwner = nullptr;
        std::uint32_t myName = 0;
        std::uint32_t myDepthView = 0;
        std::uint32_t myStencilView = 0;
    };
    std::vector<DepthCopySource> myDepthCopySources;
    std::uint32_t myDepthCopyPrograms[2] = {0, 0}; // depth only, depth and stencil
    bool myDepthCopyTried[2] = {false, false};
    std::uint32_t myDepthCopyFramebuffer = 0;
    std::uint32_t myDepthCopyVertexArray = 0;
    std::uint32_t myDepthCopySampler = 0;
    std::uint32_t GetDepthCopyProgram(bool aWithStencil);
    // A draw with a cached module not yet proven counts the module's runs (a query per stage):
    // a draw may run it not at all, and only a run proves it.
    struct RunCount
    {
        std::shared_ptr<ShaderCacheFile::ModuleGuard> myGuard;
        std::uint32_t myQuery = 0;
        RhiShaderStage myStage{};
    };
    bool myCanCountRuns = false;
    std::uint8_t myCountedStages = 0; // of the draw being prepared, one bit per stage
    std::vector<RunCount> myRunCounts;
    std::array<std::vector<std::uint32_t>, 3> myFreeQueries; // by RhiShaderStage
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
