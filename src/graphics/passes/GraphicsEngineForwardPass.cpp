// The main list's first pass: the meshes of forward materials, back to front, and the particle
// systems into "HDRBuffer" over the lit picture, then the post chain; and the draw of one
// particle system.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Camera.h"
#include "graphics/DistanceOrder.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/SphereCulling.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/particles/Particle.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/records/ObjectBufferData.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/Texture.h"

#include <algorithm>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
constexpr unsigned GBufferForwardRegister = 16;

// Far first, so blended surfaces are painted back to front; then only those whose sphere reaches
// into the frustum, order kept.
template <typename Instance>
void SortFarFirstAndCull(std::vector<const Instance*>& someInstances, const Vector3<float>& aCameraPosition,
                         const FrustumPlanes& somePlanes)
{
    std::sort(someInstances.begin(), someInstances.end(), FartherFirst<Instance>{aCameraPosition});
    std::erase_if(someInstances, [&somePlanes](const Instance* anInstance) {
        const Model* model = anInstance->GetModel();
        if (!model)
            return true;
        const BoundingSphere sphere = GetWorldBoundingSphere(model->GetBoundingSphere(), anInstance->GetTransform());
        return !IsSphereInFrustum(somePlanes, sphere.myCenter, sphere.myRadius);
    });
}
} // namespace

void GraphicsEngine::RenderEverythingElseTemp(GraphicsCommandList& aList, const FrameRenderLists& someLists,
                                              float aTotalTime, float aDeltaTime)
{
    if (!someLists.myCamera || !myHDRBuffer)
        return;
    const Camera& camera = *someLists.myCamera;

    std::vector<const MeshInstance*> deferredStatic;
    std::vector<const MeshInstance*> forwardStatic;
    SplitByMaterialDomain(someLists.myMeshInstances, deferredStatic, forwardStatic);
    std::vector<const AnimatedMeshInstance*> deferredAnimated;
    std::vector<const AnimatedMeshInstance*> forwardAnimated;
    SplitByMaterialDomain(someLists.myAnimatedMeshInstances, deferredAnimated, forwardAnimated);

    // The view is the general inverse here: the frustum must hold whatever the camera carries.
    const Matrix4x4<float> view = camera.GetTransform().GetInverse();
    const FrustumPlanes planes = GetFrustumPlanes(view * camera.GetProjection());
    const Vector3<float> cameraPosition = camera.GetTransform().GetTranslation();
    SortFarFirstAndCull(forwardStatic, cameraPosition, planes);
    SortFarFirstAndCull(forwardAnimated, cameraPosition, planes);

    UploadFrameBuffer(aList, MakeFrameBufferData(camera, aTotalTime, aDeltaTime), AllStages);

    // Each submesh's own material decides blending and depth writes.
    aList.MarkSection("Forward meshes");
    aList.SetRenderTarget(myHDRBuffer.get(), myDepthBuffer.get());
    if (myGBuffer)
        aList.SetGBufferShaderResources(*myGBuffer, GBufferForwardRegister, ShaderStageFlags::Pixel);
    for (const MeshInstance* instance : forwardStatic)
        DrawStaticMesh(*instance, aList);
    for (const AnimatedMeshInstance* instance : forwardAnimated)
        DrawAnimatedMesh(*instance, aList);

    // Not sorted: systems draw in the order they were submitted.
    aList.MarkSection("Particles");
    aList.SetRenderTarget(myHDRBuffer.get(), myDepthBuffer.get());
    for (const std::shared_ptr<ParticleSystem>& system : someLists.myParticleSystems)
    {
        if (system)
            DrawParticleSystem(*system, planes, aList);
    }

    Passes::RenderPostProcess(*this, aList, camera.GetId());
}

void GraphicsEngine::DrawParticleSystem(const ParticleSystem& aSystem, const FrustumPlanes& somePlanes,
                                        GraphicsCommandList& aList)
{
    const Matrix4x4<float>& world = aSystem.GetTransform();
    for (const std::unique_ptr<ParticleEmitter>& emitterPointer : aSystem.GetEmitters())
    {
        if (!emitterPointer)
            continue;
        ParticleEmitter& emitter = *emitterPointer;
        if (const std::shared_ptr<ParticleEmitterSettings>& settings = emitter.GetSettings())
        {
            // The radius is taken as written: the system's scale does not grow it.
            const Vector4<float> center = Vector4<float>(settings->BoundingSphere.X, settings->BoundingSphere.Y,
                                                         settings->BoundingSphere.Z, 1.0f) *
                                          world;
            if (!IsSphereInFrustum(somePlanes, {center.x, center.y, center.z}, settings->BoundingSphere.Radius))
                continue;
        }
        if (!PrepareParticleEmitter(emitter))
            continue;

        const std::vector<Particle>& particles = emitter.GetParticles();
        GPUBuffer& buffer = emitter.GetVertexBuffer();
        // A re-run Init may have grown the array past the buffer made for it: make the buffer anew
        // rather than read the array short or write past the buffer.
        if (particles.size() * sizeof(Particle) > buffer.myByteSize)
        {
            buffer = GPUBuffer();
            if (!PrepareParticleEmitter(emitter))
                continue;
        }
        const std::size_t count = std::min<std::size_t>(particles.size(), buffer.myByteSize / sizeof(Particle));
        if (count == 0)
            continue;
        aList.UpdateBuffer(buffer, particles.data(), count * sizeof(Particle));
        aList.SetVertexBuffer(buffer);

        const ObjectBufferData object = ObjectBufferData::ForParticleSystem(world);
        UpdateConstantBuffer(aList, ObjectBufferSlot, &object, sizeof(object), ObjectBufferRegister,
                             ShaderStageFlags::Vertex);
        BindMaterial(*emitter.GetMaterial(), aList, ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);
        aList.Draw(static_cast<unsigned>(count));
    }
}
