#pragma once
// Records drawing on any one thread at a time (a render worker, the main thread) for the main
// thread to replay with RHI::ExecuteCommandList. Replay starts from default state: every list
// binds everything it uses. Registers are per stage (b0-b14, t0-t127, s0-s15) as in D3D11; an
// empty register or vertex slot reads as zero.

#include "graphics/rhi/RHICommandList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class Texture;
class GBuffer;
class GPUBuffer;
class Sampler;
struct Viewport;

// Stage bits of binding operations.
namespace ShaderStageFlags
{
inline constexpr std::uint32_t Vertex = 0x2;
inline constexpr std::uint32_t Geometry = 0x4;
inline constexpr std::uint32_t Compute = 0x8;
inline constexpr std::uint32_t Pixel = 0x20;
} // namespace ShaderStageFlags

class GraphicsCommandList final : public RHICommandList
{
public:
    static constexpr std::uint32_t TextureRegisterCount = 128;
    static constexpr std::uint32_t SamplerRegisterCount = 16;
    static constexpr std::uint32_t ConstantBufferRegisterCount = 15;

    GraphicsCommandList() = default;
    ~GraphicsCommandList() override = default;

    // Ends recording; the list can then be executed until it is reset.
    void Finish();
    // Drops the finished list and anything recorded since the last Finish.
    void Reset();

    void SetPSO(const PipelineStateObject& aPSO);
    void SetPSOOverride(const PipelineStateObject& aPSO, std::uint32_t aMask);
    void ClearPSOOverride();
    void SetPSOOverrideMask(std::uint32_t aMask);

    void ClearRenderTarget(const Texture& aTexture);
    void ClearDepthStencil(const Texture& aTexture);
    void ClearGBuffer(const GBuffer& aGBuffer);
    void SetRenderTarget(const Texture* aColor, const Texture* aDepth);
    // Up to six colour targets drawn at once (SV_Target0 onward), at the first one's viewport.
    void SetRenderTargets(std::span<const Texture* const> someColors, const Texture* aDepth);
    void SetGBufferRenderTargets(const GBuffer* aGBuffer, const Texture* aDepth);

    void SetGBufferShaderResources(const GBuffer& aGBuffer, unsigned aStartSlot, std::uint32_t aStages);
    void SetTextures(const Texture* const* someTextures, unsigned aCount, unsigned aStartSlot, std::uint32_t aStages);
    void SetTexture(const Texture* aTexture, unsigned aSlot, std::uint32_t aStages);
    void SetSamplers(const Sampler* const* someSamplers, unsigned aCount, unsigned aStartSlot, std::uint32_t aStages);
    void SetConstantBuffer(const GPUBuffer& aBuffer, unsigned aSlot, std::uint32_t aStages);

    void SetVertexBuffer(const GPUBuffer& aBuffer);
    void SetVertexBuffers(const GPUBuffer& someVertices, const GPUBuffer& someInstances);
    void SetIndexBuffer(const GPUBuffer& aBuffer);

    void Draw(unsigned aVertexCount);
    void DrawIndexed(unsigned anIndexCount, unsigned aStartIndex);
    void DrawIndexedInstanced(unsigned anIndexCount, unsigned aStartIndex, unsigned anInstanceCount);

    // Copies the bytes now; draws recorded later see them, earlier ones the old contents.
    bool UpdateBuffer(const GPUBuffer& aBuffer, const void* someData, std::size_t aByteCount);
    // As UpdateBuffer (the same checks and messages), but the caller writes every byte itself,
    // through GetUpdateBytes, before the list is finished: large uploads are written once, in
    // place. Until written the bytes hold whatever an earlier recording left there. Returns where
    // the bytes are kept; later recording may move them, so keep that, not a pointer. Empty when
    // refused (nothing recorded).
    std::optional<std::size_t> ReserveBufferUpdate(const GPUBuffer& aBuffer, std::size_t aByteCount);
    std::byte* GetUpdateBytes(std::size_t aReservedAt) { return myArena.data() + aReservedAt; }
    // Only between textures of identical descriptions; the destination record then also takes the
    // source's viewport and clear colour.
    bool CopyTexture(const Texture& aSource, Texture& aDestination);

    // Starts a timed section named aName (the GPU timer, RhiGpuTimer): it lasts until the next
    // mark or the end of the list. Records nothing while the timer is off.
    void MarkSection(std::string_view aName);
    // Set by the timer: whether marks are recorded, for every list.
    static void SetSectionsMarked(bool aMarked) { ourSectionsMarked.store(aMarked, std::memory_order_relaxed); }
    static bool AreSectionsMarked() { return ourSectionsMarked.load(std::memory_order_relaxed); }

private:
    RhiCommand& Push(RhiCommandType aType);
    // The target command for aColorCount colours, at aColorViewport, else the depth's, else empty.
    void PushRenderTargets(std::size_t aColorCount, const Viewport* aColorViewport, const Texture* aDepth);
    void AssertRecording() const;

    inline static std::atomic<bool> ourSectionsMarked{false};
};
