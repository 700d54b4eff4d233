#pragma once
// What the renderer's own parts share and nothing outside src/graphics/ includes: the shared
// constant-buffer slots and registers the passes bind by number, the stage masks, the reads of a
// texture the passes make before binding one, and the pass files' own steps. Kept out of
// GraphicsEngine.h so a change here rebuilds only the renderer's parts.

#include "graphics/GraphicsEngine.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace GraphicsEngineInternal
{
// Shared constant buffers by slot (see GraphicsEngine::ConstantBufferSlotCount) and the register
// each is bound at.
inline constexpr std::uint8_t FrameBufferSlot = 0;
inline constexpr unsigned FrameBufferRegister = 0;
inline constexpr std::uint8_t ObjectBufferSlot = 1;
inline constexpr unsigned ObjectBufferRegister = 1;
inline constexpr std::uint8_t AnimationBufferSlot = 2;
inline constexpr unsigned AnimationBufferRegister = 2;
inline constexpr std::uint8_t MaterialBufferSlot = 3;
inline constexpr std::uint8_t LightBufferSlot = 4;
inline constexpr std::uint8_t PostProcessBufferSlot = 6;
inline constexpr unsigned PostProcessBufferRegister = 6;

inline constexpr std::uint32_t AllStages =
    ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel;
inline constexpr std::uint32_t VertexAndPixel = ShaderStageFlags::Vertex | ShaderStageFlags::Pixel;

// The asset's texture when it can be read by a shader; null for no asset, no texture or no view.
inline const Texture* TextureOf(const std::shared_ptr<TextureAsset>& anAsset)
{
    return anAsset && anAsset->myResource && anAsset->myResource->myShaderResourceView ? anAsset->myResource.get()
                                                                                       : nullptr;
}

// Whether a pass can draw into the texture; a target that was never made (or whose creation
// failed) is left out of the clears.
inline bool IsRenderTarget(const Texture* aTexture)
{
    return aTexture && aTexture->myRenderTargetView;
}
} // namespace GraphicsEngineInternal

// Steps of the pass files that reach the engine's private members; each is written in the pass
// file named beside it. Same threads as the pass that calls it.
struct GraphicsEngine::Passes
{
    // Draws (GraphicsEngineDraws.cpp). This thread's one-element "InstanceBuffer_VX", made on
    // its first static draw for the current RHI; null (logged once per thread) when it cannot be
    // made.
    static const GPUBuffer* GetThreadInstanceBuffer(GraphicsEngine& anEngine);
    // This thread's "InstanceBuffer_VX" for aCount matrices (batches and animated meshes): the
    // smallest power-of-two capacity that holds them, made on first use for the current RHI;
    // null when it cannot be made (tried again on the next draw).
    static const GPUBuffer* GetPooledInstanceBuffer(GraphicsEngine& anEngine, unsigned aCount);
    // One instanced draw per submesh over anInstanceCount world matrices in a pooled buffer,
    // whose update is recorded here and written by the caller: the returned place in the list
    // (GraphicsCommandList::GetUpdateBytes), packed matrices. Nothing is drawn (and nothing
    // returned) for no instances, an asset without a model or a buffer that cannot be made.
    static std::optional<std::size_t> DrawInstances(GraphicsEngine& anEngine,
                                                    const std::shared_ptr<StaticModelAsset>& anAsset,
                                                    const std::vector<std::shared_ptr<Material>>& someMaterials,
                                                    std::size_t anInstanceCount, GraphicsCommandList& aList);
    // Each submesh with its material (see GetSubmeshMaterial and BindMaterial), anInstanceCount
    // instances from the bound geometry; a submesh without a material is skipped.
    static void DrawSubmeshes(GraphicsEngine& anEngine, const Model& aModel,
                              const std::vector<std::shared_ptr<Material>>& someMaterials, GraphicsCommandList& aList,
                              std::uint32_t aTextureStages, unsigned anInstanceCount);

    // Objects list (GraphicsEngineObjectPass.cpp): the ambient-occlusion steps into
    // "SSAOBuffer"; the geometry buffer is bound at t0-t5.
    static void RenderSSAO(GraphicsEngine& anEngine, GraphicsCommandList& aList);

    // Shadows list (GraphicsEngineLighting.cpp): one light's static map (only while its flag is
    // false), its copy into the dynamic map and the moving casters over it; false when the
    // light's shadow work is skipped this frame.
    static bool RenderShadowMaps(GraphicsEngine& anEngine, const LightInstance& aLight,
                                 const FrustumPlanes& aCameraFrustum,
                                 const std::vector<const MeshInstance*>& someStaticCasters,
                                 const std::vector<const AnimatedMeshInstance*>& someAnimatedCasters,
                                 const std::vector<BoundingSphere>& someStaticSpheres,
                                 const std::vector<BoundingSphere>& someAnimatedSpheres,
                                 ShadowCasterSelection& aSelection, float aTotalTime, float aDeltaTime,
                                 GraphicsCommandList& aList);

    // Main list (GraphicsEnginePostProcess.cpp): the forward pass's steps after the particles:
    // luminance, fog, bloom and the output. aCameraId is the frame's camera's (Camera::GetId).
    static void RenderPostProcess(GraphicsEngine& anEngine, GraphicsCommandList& aList, std::uint64_t aCameraId);
    static void RenderOutputView(GraphicsEngine& anEngine, GraphicsCommandList& aList, DebugRenderPass aPass);
    // Draws aSource into aTarget through "ResamplePSO" at aTarget's size.
    static void CopyIntoTarget(GraphicsEngine& anEngine, GraphicsCommandList& aList, const Texture& aSource,
                               const Texture& aTarget);
};
