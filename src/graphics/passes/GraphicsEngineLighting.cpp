// The shadows list: the ambient light, the frame's lights in batches of eight with the shadow
// maps of the lights that cast shadows, and the effects, all added into "HDRBuffer" over the
// geometry buffer the objects list drew.

#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Camera.h"
#include "graphics/DistanceOrder.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightBatch.h"
#include "graphics/LightInstance.h"
#include "graphics/LightReach.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/ShadowCasterSelection.h"
#include "graphics/SphereCulling.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/Texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

using namespace GraphicsEngineInternal;

namespace
{
// The 2D shadow maps fill LightBatch::MaxLightCount registers from here; with a batch of eight
// that is 63 to 70, so the cube maps start right after them.
constexpr unsigned FirstShadowMap2DRegister = 63;
// The cube maps take the next MaxLightCount registers, 71 to 78 for a batch of eight.
constexpr unsigned FirstShadowMapCubeRegister = 71;
// The SSAO target is bound here for the ambient draw, beside the geometry buffer bound from
// register 0.
constexpr unsigned AmbientOcclusionRegister = 6;

// Sets the PSO and draws four vertices, the full-screen quad; a missing PSO skips the draw, so
// that pass leaves the target as it was.
void DrawFullScreen(GraphicsCommandList& aList, const PipelineStateObject* aPSO)
{
    if (!aPSO)
        return;
    aList.SetPSO(*aPSO);
    aList.Draw(4);
}

// A caster's world sphere; one without a model (never drawn) is a point at its translation.
template <typename Instance>
BoundingSphere GetCasterSphere(const Instance& anInstance)
{
    if (const Model* model = anInstance.GetModel())
        return GetWorldBoundingSphere(model->GetBoundingSphere(), anInstance.GetTransform());
    BoundingSphere sphere;
    sphere.myCenter = anInstance.GetTransform().GetTranslation();
    return sphere;
}

// aTarget seen through a viewport whose depth range ends at aDepth, where the full-screen quad (on
// the far plane) then lies: tested read-only, greater, it shades only what is nearer.
Texture WithQuadAt(const Texture& aTarget, float aDepth)
{
    // Only the copy's viewport changes; aTarget keeps its own. With aDepth 0.9 the quad lands at
    // 0.9: a pixel whose stored depth is 0.95 fails the greater test and stays unlit, one at 0.5
    // passes.
    Texture target = aTarget;
    target.myViewport.myMinDepth = 0.0f;
    target.myViewport.myMaxDepth = aDepth;
    return target;
}

// RenderShadowMaps dereferences both maps and their resources, so a light is only passed to it
// once this holds.
bool HasShadowMaps(const LightInstance& aLight)
{
    const auto& dynamicMap = aLight.GetDynamicShadowMap();
    const auto& staticMap = aLight.GetStaticShadowMap();
    return aLight.GetCastShadows() && dynamicMap && staticMap && dynamicMap->myResource && staticMap->myResource;
}
} // namespace

// Frame constants as seen from the light (its view, projection and position as the camera's), so
// the ordinary mesh draws render into a shadow map; the screen sizes stay the engine's.
FrameBufferData GraphicsEngine::MakeLightFrameBufferData(const LightInstance& aLight, float aTotalTime,
                                                         float aDeltaTime) const
{
    const LightBufferData& light = aLight.GetData();
    const CommonUtilities::Vector2<unsigned> client = GetClientSize();
    const CommonUtilities::Vector2<unsigned> backBuffer = GetResolution();
    FrameBufferData data;
    data.myView = light.myView;
    data.myProjection = light.myProjection;
    data.myCameraPosition = {light.myPosition.x, light.myPosition.y, light.myPosition.z};
    data.myTotalTime = aTotalTime;
    data.myDeltaTime = aDeltaTime;
    data.myClientSize = {static_cast<std::int32_t>(client.x), static_cast<std::int32_t>(client.y)};
    data.myBackBufferSize = {static_cast<std::int32_t>(backBuffer.x), static_cast<std::int32_t>(backBuffer.y)};
    return data;
}

// Order matters: the ambient draw, then per batch the shadow maps of that batch's lights followed
// by the batch's light draws, then the effects, all adding into the HDR target.
void GraphicsEngine::RenderLighting(const Camera& aCamera, const std::vector<const MeshInstance*>& someStaticCasters,
                                    const std::vector<const AnimatedMeshInstance*>& someAnimatedCasters,
                                    const LightInstance* someLights, std::size_t aLightCount,
                                    const std::vector<BoundingSphere>& someStaticSpheres,
                                    const std::vector<BoundingSphere>& someAnimatedSpheres, float aTotalTime,
                                    float aDeltaTime, GraphicsCommandList& aList)
{
    const Matrix4x4<float>& cameraWorld = aCamera.GetTransform();
    const Matrix4x4<float> cameraView = cameraWorld.GetInverse();
    // This frustum only goes to RenderShadowMaps, where the casters for each light are selected
    // against it.
    const FrustumPlanes cameraFrustum = GetFrustumPlanes(cameraView * aCamera.GetProjection());
    Texture* hdr = myHDRBuffer.get();
    // Bound only to be tested (the light PSOs never write it): the full-screen light draws shade
    // only the pixels where the objects list drew something.
    const Texture* depth = myDepthBuffer.get();

    // Ambient light over the whole geometry buffer.
    aList.MarkSection("Ambient light");
    aList.SetRenderTarget(hdr, depth);
    if (myGBuffer)
        aList.SetGBufferShaderResources(*myGBuffer, 0, ShaderStageFlags::Pixel);
    aList.SetTexture(GetRenderTarget(RenderTargetSlot::SSAO), AmbientOcclusionRegister, ShaderStageFlags::Pixel);
    DrawFullScreen(aList, GetPSO(PsoSlot::DeferredAmbientLight));

    // Lights go in batches of LightBatch::MaxLightCount; with 20 lights and 8 per batch, first is
    // 0, 8, 16 and end is 8, 16 and min(20, 24) = 20.
    if (someLights && aLightCount > 0)
    {
        // Without a shadow PSO no shadow maps are drawn, but every light is still added to its
        // batch and lit unshadowed.
        const PipelineStateObject* shadowPSO = GetPSO(PsoSlot::Shadow);
        LightBatch batch;
        ShadowCasterSelection selection;
        for (std::size_t first = 0; first < aLightCount; first += LightBatch::MaxLightCount)
        {
            batch.Reset();
            const std::size_t end = std::min(aLightCount, first + LightBatch::MaxLightCount);
            for (std::size_t i = first; i < end; ++i)
            {
                const LightInstance& light = someLights[i];
                // The light's slot in this batch, the one SetShadowMap fills when its maps are
                // drawn.
                const std::size_t index = batch.AddLight(light);
                if (shadowPSO)
                    aList.SetPSOOverride(*shadowPSO, PSOOverrideFlags::PixelShader | PSOOverrideFlags::RasterizerState);
                // The label string is built only when sections are marked.
                if (shadowPSO && HasShadowMaps(light) && GraphicsCommandList::AreSectionsMarked())
                    aList.MarkSection(fmt::format("Shadow maps, light {}", i));
                // HasShadowMaps is tested first so RenderShadowMaps never sees missing maps; the
                // batch gets a map only when that call returns true, and a false return leaves the
                // slot as the reset batch had it.
                if (shadowPSO && HasShadowMaps(light) &&
                    Passes::RenderShadowMaps(*this, light, cameraFrustum, someStaticCasters, someAnimatedCasters,
                                             someStaticSpheres, someAnimatedSpheres, selection, aTotalTime, aDeltaTime,
                                             aList))
                {
                    // The dynamic map is the one sampled: it holds the static map's copy plus the
                    // moving casters.
                    batch.SetShadowMap(index, light.GetDynamicShadowMap().get());
                }
            }

            // For the second batch of eight this reads "Light batch 8-15".
            if (GraphicsCommandList::AreSectionsMarked())
                aList.MarkSection(fmt::format("Light batch {}-{}", first, end - 1));
            // The shadow maps were just bound as depth targets; they are unbound before being
            // bound as textures below.
            aList.SetRenderTarget(nullptr, nullptr);
            aList.SetTextures(batch.GetShadowMaps2D().data(), LightBatch::MaxLightCount, FirstShadowMap2DRegister,
                              ShaderStageFlags::Pixel);
            aList.SetTextures(batch.GetShadowMapsCube().data(), LightBatch::MaxLightCount, FirstShadowMapCubeRegister,
                              ShaderStageFlags::Pixel);
            // The light PSOs must draw with their own shaders, not the shadow ones.
            aList.ClearPSOOverride();

            UpdateConstantBuffer(aList, LightBufferSlot, batch.GetRecords().data(), sizeof(batch.GetRecords()),
                                 LightBufferSlot, ShaderStageFlags::Pixel | ShaderStageFlags::Geometry);
            // RenderShadowMaps uploaded each light's frame data into this block, so the camera's
            // is uploaded again before the light draws.
            UploadFrameBuffer(aList, MakeFrameBufferData(aCamera, aTotalTime, aDeltaTime), AllStages);
            // A copy, not the shared block, which the objects worker may read meanwhile.
            const PostProcessBufferData postProcess = MakePostProcessBufferData(aCamera.GetProjection());
            UpdateConstantBuffer(aList, PostProcessBufferSlot, &postProcess, sizeof(postProcess), PostProcessBufferSlot,
                                 ShaderStageFlags::Pixel);

            // Shadow map drawing changed the target and bindings, so the HDR target and the
            // geometry buffer are bound again for each batch.
            aList.SetRenderTarget(hdr, depth);
            if (myGBuffer)
                aList.SetGBufferShaderResources(*myGBuffer, 0, ShaderStageFlags::Pixel);
            // Directional lights reach everywhere, so they draw over the full depth range, without
            // WithQuadAt.
            if (batch.HasLightType(LightType::Directional))
            {
                aList.MarkSection("Directional lights");
                DrawFullScreen(aList, GetPSO(PsoSlot::DeferredDirectionalLight));
            }
            // Point and spot lights end at their range: pixels behind the farthest one's sphere
            // are left out as the sky is.
            if (batch.HasLightType(LightType::Point))
            {
                aList.MarkSection("Point lights");
                const Texture reach =
                    WithQuadAt(*hdr, GetLightReachDepth(batch, LightType::Point, cameraView, aCamera.GetProjection()));
                // The reach copy is bound only for this draw; the spot draw or the next batch
                // binds its own target.
                aList.SetRenderTarget(&reach, depth);
                DrawFullScreen(aList, GetPSO(PsoSlot::DeferredPointLight));
            }
            if (batch.HasLightType(LightType::Spot))
            {
                aList.MarkSection("Spot lights");
                const Texture reach =
                    WithQuadAt(*hdr, GetLightReachDepth(batch, LightType::Spot, cameraView, aCamera.GetProjection()));
                aList.SetRenderTarget(&reach, depth);
                DrawFullScreen(aList, GetPSO(PsoSlot::DeferredSpotLight));
            }
        }
        // The last bound target may be a reach copy with a narrowed depth range; the effects need
        // the full one.
        aList.SetRenderTarget(hdr, depth);
    }

    // Emission and other effects onto the lit picture; the geometry buffer is still bound from
    // the ambient draw or the last batch.
    aList.MarkSection("Effects");
    DrawFullScreen(aList, GetPSO(PsoSlot::Effects));

    if (Texture* fullScreen = GetRenderTarget(RenderTargetSlot::FullScreen))
        aList.ClearRenderTarget(*fullScreen);
}

// Returns false, drawing nothing, when the selection rejects this light. The static map is redrawn
// only while it is marked invalid; the dynamic map is drawn on every call, over the copy of the
// static map.
bool GraphicsEngine::Passes::RenderShadowMaps(GraphicsEngine& anEngine, const LightInstance& aLight,
                                              const FrustumPlanes& aCameraFrustum,
                                              const std::vector<const MeshInstance*>& someStaticCasters,
                                              const std::vector<const AnimatedMeshInstance*>& someAnimatedCasters,
                                              const std::vector<BoundingSphere>& someStaticSpheres,
                                              const std::vector<BoundingSphere>& someAnimatedSpheres,
                                              ShadowCasterSelection& aSelection, float aTotalTime, float aDeltaTime,
                                              GraphicsCommandList& aList)
{
    // One selection serves every light of the frame; each call selects for this light before its
    // index lists are read.
    if (!aSelection.Select(aLight.GetData(), aCameraFrustum, someStaticSpheres, someAnimatedSpheres))
        return false;

    // The caller only gets here with a shadow PSO, so this pointer is not null.
    const PipelineStateObject& shadowPSO = *anEngine.GetPSO(PsoSlot::Shadow);
    // The point light's geometry shader sends every triangle to the six faces of its cube.
    std::uint32_t overrideMask = PSOOverrideFlags::PixelShader | PSOOverrideFlags::RasterizerState;
    // A point light's map is a cube; the geometry shader override is what reaches its six faces.
    if (aLight.GetType() == LightType::Point)
        overrideMask |= PSOOverrideFlags::GeometryShader;
    aList.SetPSOOverride(shadowPSO, overrideMask);

    // Built once and uploaded for both the static and the dynamic map.
    const FrameBufferData lightFrame = anEngine.MakeLightFrameBufferData(aLight, aTotalTime, aDeltaTime);
    Texture& staticMap = *aLight.GetStaticShadowMap();
    Texture& dynamicMap = *aLight.GetDynamicShadowMap();
    // Once drawn, the static map is marked valid, so later frames skip these draws and only copy
    // it; only instances whose IsStatic holds go into it.
    if (!aLight.GetStaticShadowMapValid())
    {
        aList.ClearDepthStencil(staticMap);
        aList.SetRenderTarget(nullptr, &staticMap);
        anEngine.UploadFrameBuffer(aList, lightFrame, AllStages);
        for (const std::size_t index : aSelection.GetStatic())
        {
            if (someStaticCasters[index]->IsStatic())
                anEngine.DrawStaticMesh(*someStaticCasters[index], aList);
        }
        aList.SetRenderTarget(nullptr, nullptr);
        aLight.SetStaticShadowMapValid(true);
    }

    // A refused copy (maps made unalike) leaves the dynamic map as it was; the moving casters are
    // drawn over it all the same.
    aList.CopyTexture(staticMap, dynamicMap);

    aList.SetPSOOverride(shadowPSO, overrideMask);
    aList.SetRenderTarget(nullptr, &dynamicMap);
    anEngine.UploadFrameBuffer(aList, lightFrame, AllStages);
    // Instances in the static list whose IsStatic is false were left out of the cached map and are
    // drawn here on every call.
    for (const std::size_t index : aSelection.GetStatic())
    {
        if (!someStaticCasters[index]->IsStatic())
            anEngine.DrawStaticMesh(*someStaticCasters[index], aList);
    }
    // Animated casters always go into the dynamic map.
    for (const std::size_t index : aSelection.GetAnimated())
        anEngine.DrawAnimatedMesh(*someAnimatedCasters[index], aList);
    return true;
}

void GraphicsEngine::RenderShadows(GraphicsCommandList& aList, const FrameRenderLists& someLists, float aTotalTime,
                                   float aDeltaTime)
{
    // Without a camera nothing is drawn, not even the ambient light.
    if (!someLists.myCamera)
        return;
    const Camera& camera = *someLists.myCamera;
    std::vector<const MeshInstance*> staticCasters;
    std::vector<const AnimatedMeshInstance*> animatedCasters;
    // Forward appearances are not casters; only their count would be kept.
    std::vector<const MeshInstance*> staticForward;
    std::vector<const AnimatedMeshInstance*> animatedForward;
    SplitByMaterialDomain(someLists.myMeshInstances, staticCasters, staticForward);
    SplitByMaterialDomain(someLists.myAnimatedMeshInstances, animatedCasters, animatedForward);

    const Vector3<float> cameraPosition = camera.GetTransform().GetTranslation();
    // Sorting comes before the spheres are built, so the spheres follow the same order.
    std::sort(staticCasters.begin(), staticCasters.end(), NearerFirst<MeshInstance>{cameraPosition});
    std::sort(animatedCasters.begin(), animatedCasters.end(), NearerFirst<AnimatedMeshInstance>{cameraPosition});

    // staticSpheres[i] belongs to staticCasters[i]: the selection picks indices by sphere, and
    // RenderShadowMaps uses them on the caster lists.
    std::vector<BoundingSphere> staticSpheres;
    staticSpheres.reserve(staticCasters.size());
    for (const MeshInstance* instance : staticCasters)
        staticSpheres.push_back(GetCasterSphere(*instance));
    std::vector<BoundingSphere> animatedSpheres;
    animatedSpheres.reserve(animatedCasters.size());
    for (const AnimatedMeshInstance* instance : animatedCasters)
        animatedSpheres.push_back(GetCasterSphere(*instance));

    RenderLighting(camera, staticCasters, animatedCasters, someLists.myLights.myData, someLists.myLights.myCount,
                   staticSpheres, animatedSpheres, aTotalTime, aDeltaTime, aList);
}
