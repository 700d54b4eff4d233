// The draws of single mesh items: static meshes, animated meshes and instance batches, with the
// material binding they share.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/records/InstanceBatch.h"
#include "graphics/records/ObjectBufferData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

using CommonUtilities::Matrix4x4;
using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
// Sizes of instance buffers are counted in this stride, one matrix per instance, so a buffer for 4
// instances is 4 × 64 = 256 bytes.
constexpr unsigned InstanceStride = sizeof(Matrix4x4<float>); // one world matrix, 64 bytes

// Shared by every engine in the process. Each RHI replacement takes the next value, so no two
// replacements share a generation that a thread-local cache could mistake for its own.
std::atomic<std::uint64_t> ourRhiGenerations{0};

// The thread's instance buffer and the RHI it was made on.
struct ThreadInstanceBuffer
{
    GPUBuffer myBuffer;
    // The engine generation this buffer was made for. A mismatch makes the next call drop the
    // buffer and create a new one.
    std::uint64_t myGeneration = 0;
    // Limits creation failures to one log line per thread until a creation succeeds again.
    bool myHasLoggedFailure = false;
};
// Thread-local, so threads recording lists at the same time never write into one another's buffer.
thread_local ThreadInstanceBuffer ourThreadInstanceBuffer;

// The thread's instance buffers for batches and animated meshes, one per power-of-two capacity
// (1, 2, 4, ... matrices). A list's writes into one are replayed through the upload ring, so one
// buffer serves every draw of its size class in every list the thread records.
struct ThreadInstancePool
{
    // 33 slots cover every size class SizeClassOf can return for an unsigned count: class 0 (1
    // matrix) through class 32.
    std::array<GPUBuffer, 33> myBuffers;
    // Checked on every pooled request. A different engine generation empties all 33 slots at once.
    std::uint64_t myGeneration = 0;
};
thread_local ThreadInstancePool ourThreadInstancePool;

std::size_t SizeClassOf(unsigned aCount)
{
    // Index of the smallest power of two holding aCount. 5 gives bit_width(4) = 3, which is a
    // capacity of 8. 4 gives bit_width(3) = 2, a capacity of 4. Both 0 and 1 map to class 0.
    return aCount <= 1 ? 0 : static_cast<std::size_t>(std::bit_width(aCount - 1));
}

// The model's buffers and the instance stream, bound for indexed drawing.
void BindGeometry(const Model& aModel, const GPUBuffer& someInstances, GraphicsCommandList& aList)
{
    const MeshData& meshData = aModel.GetMeshData();
    aList.SetVertexBuffers(meshData.myVertexBuffer, someInstances);
    aList.SetIndexBuffer(meshData.myIndexBuffer);
}
} // namespace

void GraphicsEngine::OnRhiReplaced()
{
    // Pre-increment on the shared counter hands this engine a value no engine has held before, so
    // buffers every thread made for the old RHI stop matching and are rebuilt on their next use.
    myRhiGeneration = ++ourRhiGenerations;
}

const GPUBuffer* GraphicsEngine::Passes::GetThreadInstanceBuffer(GraphicsEngine& anEngine)
{
    ThreadInstanceBuffer& local = ourThreadInstanceBuffer;
    // Reuse only when the buffer was made for the current RHI and is still valid.
    if (local.myGeneration == anEngine.myRhiGeneration && local.myBuffer.IsValid())
        return &local.myBuffer;
    // Drops the old buffer before creating, so a failed creation leaves an invalid buffer rather
    // than one from a previous RHI.
    local.myBuffer = GPUBuffer();
    if (anEngine.myRHI &&
        anEngine.myRHI->CreateDynamicVertexBuffer("InstanceBuffer_VX", InstanceStride, 1, local.myBuffer) &&
        local.myBuffer.IsValid())
    {
        // The generation is recorded only on success, so a failed call is retried on the next
        // draw.
        local.myGeneration = anEngine.myRhiGeneration;
        // Re-arms the one-time log, so a later failure is reported again.
        local.myHasLoggedFailure = false;
        return &local.myBuffer;
    }
    // No failure path was planned for it: the thread's static draws are skipped, said once.
    if (!local.myHasLoggedFailure)
    {
        LogGraphicsEngine.Log(LogLevel::Error,
                              "Could not create 'InstanceBuffer_VX' for this thread! Its static meshes are not drawn.");
        local.myHasLoggedFailure = true;
    }
    return nullptr;
}

const GPUBuffer* GraphicsEngine::Passes::GetPooledInstanceBuffer(GraphicsEngine& anEngine, unsigned aCount)
{
    ThreadInstancePool& pool = ourThreadInstancePool;
    if (pool.myGeneration != anEngine.myRhiGeneration)
    {
        // Old buffers belong to the replaced RHI, so every size class is reset, not just the one
        // asked for.
        pool.myBuffers.fill(GPUBuffer());
        pool.myGeneration = anEngine.myRhiGeneration;
    }
    const std::size_t sizeClass = SizeClassOf(aCount);
    GPUBuffer& buffer = pool.myBuffers[sizeClass];
    if (buffer.IsValid())
        return &buffer;
    // Example: class 26 is 2^26 × 64 = 2^32 bytes, just past 0xffffffff, so the exact aCount is
    // asked for instead of the rounded capacity.
    const std::uint64_t capacity = std::uint64_t{1} << sizeClass;
    // Past 32 bits of bytes the RHI refuses the size, as it refuses the exact count.
    const auto asked = static_cast<unsigned>(capacity * InstanceStride > 0xffffffffu ? aCount : capacity);
    if (!anEngine.myRHI ||
        !anEngine.myRHI->CreateDynamicVertexBuffer("InstanceBuffer_VX", InstanceStride, asked, buffer) ||
        !buffer.IsValid())
    {
        // Leaves the slot invalid so the next request for this class tries creation again.
        buffer = GPUBuffer();
        return nullptr;
    }
    return &buffer;
}

const Material* GraphicsEngine::GetSubmeshMaterial(const std::vector<std::shared_ptr<Material>>& someMaterials,
                                                   std::uint32_t aMaterialIndex) const
{
    // An index past the list or a null entry falls back to the default material. With 2 materials,
    // index 3 draws with the default.
    if (aMaterialIndex < someMaterials.size() && someMaterials[aMaterialIndex])
        return someMaterials[aMaterialIndex].get();
    return myDeferredDefaultMaterial.get();
}

void GraphicsEngine::BindMaterial(const Material& aMaterial, GraphicsCommandList& aList, std::uint32_t aTextureStages)
{
    // The pipeline state is set first; the parameter block and textures follow for that same
    // material.
    aList.SetPSO(aMaterial.GetPSO());
    const std::int32_t bufferRegister = aMaterial.GetMaterialBufferSlot();
    // A negative slot means the material has no buffer register, so its parameters are not
    // uploaded even if it has some.
    if (aMaterial.HasParameters() && bufferRegister >= 0)
        UpdateConstantBuffer(aList, MaterialBufferSlot, aMaterial.GetParameterBlock().data(),
                             Material::ParameterBlockSize, static_cast<unsigned>(bufferRegister), VertexAndPixel);
    // Every slot up to TextureSlotCount is passed on each call, with empty slots as null, so no
    // slot is left holding a texture from the previous material.
    std::array<const Texture*, Material::TextureSlotCount> textures{};
    for (std::size_t slot = 0; slot < textures.size(); ++slot)
        textures[slot] = TextureOf(aMaterial.GetTextures()[slot]);
    aList.SetTextures(textures.data(), static_cast<unsigned>(textures.size()), 0, aTextureStages);
}

void GraphicsEngine::Passes::DrawSubmeshes(GraphicsEngine& anEngine, const Model& aModel,
                                           const std::vector<std::shared_ptr<Material>>& someMaterials,
                                           GraphicsCommandList& aList, std::uint32_t aTextureStages,
                                           unsigned anInstanceCount)
{
    for (const Submesh& submesh : aModel.GetMeshData().GetSubmeshes())
    {
        // Null only while the default material is not loaded: that submesh is skipped, the rest drawn.
        const Material* material = anEngine.GetSubmeshMaterial(someMaterials, submesh.myMaterialIndex);
        if (!material)
            continue;
        anEngine.BindMaterial(*material, aList, aTextureStages);
        // Each submesh draws its own index range. The instance count is the same for all submeshes
        // of the model.
        aList.DrawIndexedInstanced(submesh.myIndexCount, submesh.myStartIndex, anInstanceCount);
    }
}

void GraphicsEngine::DrawStaticMesh(const MeshInstance& anInstance, GraphicsCommandList& aList)
{
    const std::shared_ptr<StaticModelAsset>& asset = anInstance.GetModelAsset();
    // Any of these early returns draws nothing and logs nothing here.
    if (!asset || !asset->myResource)
        return;
    if (!PrepareModel(*asset))
        return;
    // Static draws use the single-matrix per-thread buffer, which logs its own failure once.
    const GPUBuffer* instances = Passes::GetThreadInstanceBuffer(*this);
    if (!instances)
        return;
    const Model& model = *asset->myResource;
    const Matrix4x4<float>& world = anInstance.GetTransform();
    // The list keeps these bytes for this draw; the thread's buffer is rewritten for the next.
    aList.UpdateBuffer(*instances, &world, sizeof(world));
    BindGeometry(model, *instances, aList);

    // Made from this draw's world matrix and the model's bounds, and uploaded before the submesh
    // draws read it.
    const ObjectBufferData object = ObjectBufferData::ForStaticMesh(world, model.GetBounds());
    UpdateConstantBuffer(aList, ObjectBufferSlot, &object, sizeof(object), ObjectBufferRegister, VertexAndPixel);

    Passes::DrawSubmeshes(*this, model, anInstance.GetMaterialList(), aList, VertexAndPixel, 1);
}

void GraphicsEngine::DrawAnimatedMesh(const AnimatedMeshInstance& anInstance, GraphicsCommandList& aList)
{
    const std::shared_ptr<AnimatedModelAsset>& asset = anInstance.GetModelAsset();
    if (!asset || !asset->myResource)
        return;
    if (!PrepareModel(*asset))
        return;
    // Animated meshes take the pooled class-0 buffer, not the per-thread static one, and log every
    // failed draw by asset name.
    const GPUBuffer* instances = Passes::GetPooledInstanceBuffer(*this, 1);
    if (!instances)
    {
        LogGraphicsEngine.Log(LogLevel::Error,
                              "Could not create 'InstanceBuffer_VX' for Animated Mesh '{}'! Not drawn.",
                              asset->GetName());
        return;
    }
    const Model& model = *asset->myResource;
    const Matrix4x4<float>& world = anInstance.GetTransform();
    aList.UpdateBuffer(*instances, &world, sizeof(world));
    BindGeometry(model, *instances, aList);

    // Without a joint block the mesh stands in its bind pose rather than in the last draw's.
    static const AnimationBuffer bindPose;
    const AnimationBuffer* joints = anInstance.GetAnimationBuffer() ? anInstance.GetAnimationBuffer().get() : &bindPose;
    // Joint data goes only to the vertex stage.
    UpdateConstantBuffer(aList, AnimationBufferSlot, joints, sizeof(AnimationBuffer), AnimationBufferRegister,
                         ShaderStageFlags::Vertex);
    const ObjectBufferData object = ObjectBufferData::ForAnimatedMesh(world, model.GetBounds());
    UpdateConstantBuffer(aList, ObjectBufferSlot, &object, sizeof(object), ObjectBufferRegister, VertexAndPixel);

    Passes::DrawSubmeshes(*this, model, anInstance.GetMaterialList(), aList, VertexAndPixel, 1);
}

void GraphicsEngine::DrawInstanceBatch(const InstanceBatch& aBatch, GraphicsCommandList& aList)
{
    const std::size_t count = aBatch.myTransforms.size();
    // The matrices are copied into the list's reserved bytes after the draws are recorded. For 3
    // transforms that is 3 × 64 = 192 bytes. With no reservation, nothing is copied.
    if (const std::optional<std::size_t> reservedAt =
            Passes::DrawInstances(*this, aBatch.myModelAsset, aBatch.myMaterials, count, aList))
        std::memcpy(aList.GetUpdateBytes(*reservedAt), aBatch.myTransforms.data(), count * sizeof(Matrix4x4<float>));
}

std::optional<std::size_t> GraphicsEngine::Passes::DrawInstances(
    GraphicsEngine& anEngine, const std::shared_ptr<StaticModelAsset>& anAsset,
    const std::vector<std::shared_ptr<Material>>& someMaterials, std::size_t anInstanceCount,
    GraphicsCommandList& aList)
{
    // Zero instances returns before any buffer is requested or any model is prepared.
    if (!anAsset || !anAsset->myResource || anInstanceCount == 0)
        return std::nullopt;
    if (!anEngine.PrepareModel(*anAsset))
        return std::nullopt;
    // The pooled buffer and the instanced draws take the count as unsigned.
    const auto count = static_cast<unsigned>(anInstanceCount);
    const GPUBuffer* instances = GetPooledInstanceBuffer(anEngine, count);
    if (!instances)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create 'InstanceBuffer_VX' for a batch of '{}'! Not drawn.",
                              anAsset->GetName());
        return std::nullopt;
    }
    // Reserves space in the list for the whole instance block. The caller fills it through the
    // returned place.
    const std::optional<std::size_t> reservedAt =
        aList.ReserveBufferUpdate(*instances, anInstanceCount * sizeof(Matrix4x4<float>));
    const Model& model = *anAsset->myResource;
    BindGeometry(model, *instances, aList);

    // Batches bind their textures to the pixel stage only, while single meshes bind to vertex and
    // pixel.
    DrawSubmeshes(anEngine, model, someMaterials, aList, ShaderStageFlags::Pixel, count);
    return reservedAt;
}
