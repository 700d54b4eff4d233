// The objects list: the camera's constants, the skybox, the geometry buffer with its instance
// batches, the depth copy before the player, the animated meshes and the ambient-occlusion chain.

#include "graphics/GraphicsEngine.h"

#include "foundation/CachePrefetch.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Camera.h"
#include "graphics/DistanceOrder.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/InstanceBatcher.h"
#include "graphics/Material.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/SphereCulling.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/Texture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
constexpr unsigned BlueNoiseRegister = 6;
constexpr unsigned DepthRegister = 7;

// Sorted near first, then only those whose sphere reaches into the frustum, order kept. (The
// static meshes, thousands in a level, go through InstanceBatcher instead.)
void SortAndCull(std::vector<const AnimatedMeshInstance*>& someInstances, const Vector3<float>& aCameraPosition,
                 const FrustumPlanes& somePlanes)
{
    std::sort(someInstances.begin(), someInstances.end(), NearerFirst<AnimatedMeshInstance>{aCameraPosition});
    std::erase_if(someInstances, [&somePlanes](const AnimatedMeshInstance* anInstance) {
        const Model* model = anInstance->GetModel();
        if (!model)
            return true;
        const BoundingSphere sphere = GetWorldBoundingSphere(model->GetBoundingSphere(), anInstance->GetTransform());
        return !IsSphereInFrustum(somePlanes, sphere.myCenter, sphere.myRadius);
    });
}

// A level's batches draw with models and meshes spread over the heap, cold by the time the draws
// are recorded, and each draw follows them pointer by pointer (mesh, asset, model, submeshes),
// one cache miss after another. Asking for each step of that chain for all batches at once lets
// the misses overlap instead. Changes nothing but where the data sits.
void WarmBatchDraws(std::span<const InstanceBatcher::Batch> someBatches)
{
    for (const InstanceBatcher::Batch& batch : someBatches)
        PrefetchBytes(batch.myFirst, sizeof(MeshInstance));
    for (const InstanceBatcher::Batch& batch : someBatches)
    {
        if (const StaticModelAsset* asset = batch.myFirst->GetModelAsset().get())
            PrefetchBytes(asset, sizeof(StaticModelAsset));
        if (!batch.myFirst->GetMaterialList().empty())
            PrefetchBytes(batch.myFirst->GetMaterialList().data(),
                          batch.myFirst->GetMaterialList().size() * sizeof(std::shared_ptr<Material>));
    }
    for (const InstanceBatcher::Batch& batch : someBatches)
        if (const Model* model = batch.myFirst->GetModel())
            PrefetchBytes(model, sizeof(Model));
    for (const InstanceBatcher::Batch& batch : someBatches)
        if (const Model* model = batch.myFirst->GetModel(); model && !model->GetMeshData().GetSubmeshes().empty())
            PrefetchBytes(model->GetMeshData().GetSubmeshes().data(),
                          model->GetMeshData().GetSubmeshes().size() * sizeof(Submesh));
}

// The unit sky cube is ±0.5 cm, well inside the near plane, where it would be clipped away
// whole. It is scaled to a half-size between near and far (its corners too) and centred on the
// camera; drawn without depth, its size changes nothing else.
Matrix4x4<float> GetSkyboxTransform(const Camera& aCamera)
{
    const float nearPlane = std::max(aCamera.GetNear(), 0.0f);
    const float farPlane = aCamera.GetFar();
    const float cornerFactor = std::sqrt(3.0f);
    float halfSize = std::sqrt(std::max(nearPlane, 1.0f) * std::max(farPlane / cornerFactor, 1.0f));
    if (!(halfSize > nearPlane) || !(halfSize * cornerFactor < farPlane))
        halfSize = nearPlane > 0.0f ? nearPlane * 1.01f : 1.0f;
    Matrix4x4<float> transform = Matrix4x4<float>::CreateScale({halfSize * 2.0f, halfSize * 2.0f, halfSize * 2.0f});
    const Vector3<float> position = aCamera.GetTransform().GetTranslation();
    transform(3, 0) = position.x;
    transform(3, 1) = position.y;
    transform(3, 2) = position.z;
    return transform;
}
} // namespace

PostProcessBufferData GraphicsEngine::MakePostProcessBufferData(const Matrix4x4<float>& aProjection) const
{
    Matrix4x4<float> clipToTexture;
    clipToTexture(0, 0) = 0.5f;
    clipToTexture(1, 1) = -0.5f;
    clipToTexture(3, 0) = 0.5f;
    clipToTexture(3, 1) = 0.5f;
    PostProcessBufferData data = myPostProcessData;
    data.myMatrix = aProjection * clipToTexture;
    return data;
}

void GraphicsEngine::RenderObjects(GraphicsCommandList& aList, const FrameRenderLists& someLists, float aTotalTime,
                                   float aDeltaTime)
{
    if (!someLists.myCamera)
        return;
    const Camera& camera = *someLists.myCamera;

    // Reused from frame to frame on each recording thread, so a frame's lists allocate nothing
    // once they have grown to the level's size.
    thread_local std::vector<const AnimatedMeshInstance*> animatedInstances;
    thread_local std::vector<const AnimatedMeshInstance*> forwardAnimated;
    thread_local InstanceBatcher staticBatches;
    animatedInstances.clear();
    forwardAnimated.clear();
    SplitByMaterialDomain(someLists.myAnimatedMeshInstances, animatedInstances, forwardAnimated);

    const FrustumPlanes planes = GetFrustumPlanes(camera.GetTransform().GetInverse() * camera.GetProjection());
    const Vector3<float> cameraPosition = camera.GetTransform().GetTranslation();
    // The deferred static meshes, taken straight from the frame's list (one walk over it).
    staticBatches.BuildDeferred({someLists.myMeshInstances.begin(), someLists.myMeshInstances.size()}, cameraPosition,
                                planes);
    SortAndCull(animatedInstances, cameraPosition, planes);

    UploadFrameBuffer(aList, MakeFrameBufferData(camera, aTotalTime, aDeltaTime), AllStages);
    // A copy: the lighting pass uploads the same block from its own thread.
    const PostProcessBufferData postProcess = MakePostProcessBufferData(camera.GetProjection());
    UpdateConstantBuffer(aList, PostProcessBufferSlot, &postProcess, sizeof(postProcess), PostProcessBufferRegister,
                         ShaderStageFlags::Pixel);

    const PipelineStateObject* skyboxPSO = GetPSO(PsoSlot::SkyBox);
    if (mySkybox && skyboxPSO && IsRenderTarget(myHDRBuffer.get()))
    {
        aList.MarkSection("Skybox");
        aList.SetRenderTarget(myHDRBuffer.get(), nullptr);
        aList.SetPSOOverride(*skyboxPSO, PSOOverrideFlags::PixelShader | PSOOverrideFlags::RasterizerState);
        mySkybox->SetTransform(GetSkyboxTransform(camera));
        DrawStaticMesh(*mySkybox, aList);
        aList.ClearPSOOverride();
    }

    if (myGBuffer)
        RenderGBuffer(*myGBuffer, staticBatches, animatedInstances, aList);
}

void GraphicsEngine::RenderGBuffer(GBuffer& aGBuffer, const InstanceBatcher& someStaticBatches,
                                   const std::vector<const AnimatedMeshInstance*>& someAnimatedInstances,
                                   GraphicsCommandList& aList)
{
    aList.MarkSection("GBuffer");
    aList.SetGBufferRenderTargets(&aGBuffer, myDepthBuffer.get());

    // The batches' matrices are written once all their draws are recorded, straight into the
    // list's uploads (recording may move those, so their places are kept, not pointers).
    thread_local std::vector<std::optional<std::size_t>> uploads;
    thread_local std::vector<std::byte*> destinations;
    uploads.clear();
    WarmBatchDraws(someStaticBatches.Batches());
    for (const InstanceBatcher::Batch& batch : someStaticBatches.Batches())
        uploads.push_back(Passes::DrawInstances(*this, batch.myFirst->GetModelAsset(), batch.myFirst->GetMaterialList(),
                                                batch.myCount, aList));
    destinations.clear();
    for (const std::optional<std::size_t>& upload : uploads)
        destinations.push_back(upload ? aList.GetUpdateBytes(*upload) : nullptr);
    someStaticBatches.WriteTransforms(destinations);

    // Only deferred static meshes are in the depth buffer now: the player is drawn below.
    if (myDepthBuffer && myDepthBuffer->myResource && myDepthBufferBeforePlayer &&
        myDepthBufferBeforePlayer->myResource)
    {
        if (!aList.CopyTexture(*myDepthBuffer, *myDepthBufferBeforePlayer) &&
            !myHasLoggedRefusedDepthCopy.exchange(true))
            LogGraphicsEngine.Log(LogLevel::Error,
                                  "Could not copy the depth buffer into '{}'! The two textures differ; "
                                  "the see-through pass reads what it held before.",
                                  "Z9DepthBufferBeforePlayer");
    }

    aList.MarkSection("GBuffer animated");
    for (const AnimatedMeshInstance* instance : someAnimatedInstances)
        DrawAnimatedMesh(*instance, aList);

    aList.SetRenderTarget(nullptr, nullptr);
    aList.SetGBufferShaderResources(aGBuffer, 0, ShaderStageFlags::Pixel);

    if (mySSAO != 0)
        Passes::RenderSSAO(*this, aList);
}

void GraphicsEngine::Passes::RenderSSAO(GraphicsEngine& anEngine, GraphicsCommandList& aList)
{
    Texture* half = anEngine.GetRenderTarget(RenderTargetSlot::HalfScreen);
    Texture* half2 = anEngine.GetRenderTarget(RenderTargetSlot::HalfScreen2);
    Texture* ssao = anEngine.GetRenderTarget(RenderTargetSlot::SSAO);
    const PipelineStateObject* ssaoPSO = anEngine.GetPSO(PsoSlot::SSAO);
    const PipelineStateObject* horizontalPSO = anEngine.GetPSO(PsoSlot::SSAOBlurHorizontal);
    const PipelineStateObject* verticalPSO = anEngine.GetPSO(PsoSlot::SSAOBlurVertical);
    const PipelineStateObject* resamplePSO = anEngine.GetPSO(PsoSlot::Resample);
    if (!IsRenderTarget(half) || !IsRenderTarget(half2) || !IsRenderTarget(ssao) || !ssaoPSO || !horizontalPSO ||
        !verticalPSO || !resamplePSO)
        return;
    const Texture* depth = anEngine.myDepthBuffer.get();

    aList.MarkSection("SSAO");
    aList.SetRenderTarget(half, nullptr);
    aList.SetPSO(*ssaoPSO);
    if (const Texture* blueNoise = TextureOf(anEngine.myBlueNoiseTexture))
        aList.SetTexture(blueNoise, BlueNoiseRegister, ShaderStageFlags::Pixel);
    aList.SetTexture(depth, DepthRegister, ShaderStageFlags::Pixel);
    aList.Draw(4);

    aList.MarkSection("SSAO blur");
    aList.SetRenderTarget(half2, nullptr);
    aList.SetPSO(*horizontalPSO);
    aList.SetTexture(half, 0, ShaderStageFlags::Pixel);
    aList.SetTexture(depth, DepthRegister, ShaderStageFlags::Pixel);
    aList.Draw(4);
    aList.ClearRenderTarget(*half);

    aList.SetRenderTarget(half, nullptr);
    aList.SetPSO(*verticalPSO);
    aList.SetTexture(half2, 0, ShaderStageFlags::Pixel);
    aList.Draw(4);

    aList.MarkSection("SSAO resample");
    aList.SetRenderTarget(ssao, nullptr);
    aList.SetPSO(*resamplePSO);
    aList.SetTexture(half, 0, ShaderStageFlags::Pixel);
    aList.Draw(4);
    aList.ClearRenderTarget(*half);
    aList.ClearRenderTarget(*half2);
}
