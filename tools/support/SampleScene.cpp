/*
 * Loads the sample scene's assets, builds its meshes, posed dummy, camera and optional level
 * lighting, and exposes them to the renderer as one record. SceneAssets::Load must succeed first,
 * since Scene's constructor and SetPoseFrame dereference the dummy, its skeleton and the clip
 * without checks. MakeMaterial and MakeCube are the shared building blocks for the meshes, and
 * Pose turns one clip frame into the joint matrices in the shared AnimationBuffer that the dummy
 * instance reads. LightAsALevel is an optional second step that swaps materials, dims the sky and
 * replaces the lights.
 */
#include "SampleScene.h"

#include "DimmedSky.h"
#include "ScenePlacement.h"
#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AssetRegistry.h"
#include "graphics/AnimatedModel.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Skeleton.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/AnimationBuffer.h"

#include <utility>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector4;

namespace SampleScene
{
std::string SceneAssets::Load(AssetRegistry& aRegistry)
{
    // All four are fetched before any check, and the first missing one is the one reported.
    myCube = aRegistry.GetAsset<StaticModelAsset>("SM_Cube");
    myDummy = aRegistry.GetAsset<AnimatedModelAsset>("SK_TestDummy");
    mySway = aRegistry.GetAsset<AnimationAsset>("A_TestDummy_Sway");
    mySky = aRegistry.GetAsset<TextureAsset>("T_CubemapSample_C");
    if (!myCube)
        return "SM_Cube did not load";
    if (!myDummy || !myDummy->myResource)
        return "SK_TestDummy did not load";
    // Pose takes the frame index modulo the frame count, so an empty clip is rejected here.
    if (!mySway || !mySway->myResource || mySway->myResource->myFrames.empty())
        return "A_TestDummy_Sway did not load or has no frames";
    if (!mySky)
        return "T_CubemapSample_C did not load";
    return {};
}

std::shared_ptr<Material> MakeMaterial(GraphicsEngine& anEngine, std::string_view aName, std::uint8_t aDomain,
                                       const Vector4<float>& aTint)
{
    MaterialDesc desc;
    desc.myName = aName;
    desc.myVertexShader = "Default_VS";
    // Domain 0 gets the forward lit pixel shader and blend mode 1; any other domain gets the
    // deferred shader and blend mode 0.
    desc.myPixelShader = aDomain == 0 ? "Forward_Default_Lit_PS" : "Deferred_Default_PS";
    desc.myDomain = aDomain;
    desc.myPrimitiveTopology = 4;
    desc.myBlendMode = aDomain == 0 ? 1 : 0;
    auto material = std::make_shared<Material>();
    // A material lacking a "Tint" parameter counts as a failure, and the half-made material is
    // dropped.
    if (!anEngine.CreateMaterial(desc, *material) || !material->SetParameter("Tint", aTint))
        return nullptr;
    material->SetTexture("AlbedoTexture", anEngine.GetDefaultAlbedoTexture());
    material->SetTexture("NormalTexture", anEngine.GetDefaultNormalTexture());
    material->SetTexture("MaterialTexture", anEngine.GetDefaultMaterialTexture());
    return material;
}

MeshInstance MakeCube(const std::shared_ptr<StaticModelAsset>& aCube, const std::shared_ptr<Material>& aMaterial,
                      const Matrix4x4<float>& aWorld)
{
    MeshInstance instance;
    instance.SetModel(aCube, aWorld);
    // A model with no material slots gets no material.
    if (!instance.GetMaterialList().empty())
        instance.SetMaterial(0, aMaterial);
    return instance;
}

void Pose(const Skeleton& aSkeleton, const AnimationClip& aClip, std::size_t anIndex, AnimationBuffer& anOut)
{
    // Globals are filled in joint order and read by parent index, so each parent must come before
    // its children.
    std::vector<Matrix4x4<float>> globals(aSkeleton.myJoints.size());
    // Wraps the index: with 10 frames, index 23 uses frame 3.
    const AnimationClip::Frame& frame = aClip.myFrames[anIndex % aClip.myFrames.size()];
    // Bounded by both sizes, so joints beyond the output buffer are left unposed.
    for (std::size_t i = 0; i < aSkeleton.myJoints.size() && i < anOut.myJointTransforms.size(); ++i)
    {
        const SkeletonJoint& joint = aSkeleton.myJoints[i];
        const Matrix4x4<float> bindGlobal = joint.myBindPoseInverse.GetInverse();
        Matrix4x4<float> local;
        if (const auto found = frame.find(joint.myName); found != frame.end())
            local = Matrix4x4<float>::CreateFromTRS(found->second.myTranslation, found->second.myRotation,
                                                    found->second.myScale);
        else
            local = joint.myParent >= 0 ? bindGlobal * globals[static_cast<std::size_t>(joint.myParent)].GetInverse()
                                        : bindGlobal;
        globals[i] = joint.myParent >= 0 ? local * globals[static_cast<std::size_t>(joint.myParent)] : local;
        // At the bind pose this is the identity, leaving skinned vertices where the model has
        // them.
        anOut.myJointTransforms[i] = joint.myBindPoseInverse * globals[i];
    }
}

Scene::Scene(GraphicsEngine& anEngine, const SceneAssets& someAssets, float anAspect)
    : myCamera(90.0f, 10.0f, 5000.0f, anAspect), myAssets(someAssets)
{
    myCamera.SetTransform(Matrix4x4<float>::CreateLookAt({0.0f, 120.0f, -200.0f}, {0.0f, 40.0f, 60.0f}));
    myDeferredMaterial = MakeMaterial(anEngine, "M_TestDeferredRed", 1, {1.0f, 0.1f, 0.1f, 1.0f});
    myForwardMaterial = MakeMaterial(anEngine, "M_TestForwardBlue", 0, {0.1f, 0.2f, 1.0f, 1.0f});
    const std::shared_ptr<StaticModelAsset>& cube = myAssets.myCube;
    // Push order must match the Floor, Wall, DeferredCube and ForwardCube indices; the floor and
    // wall take a null material.
    myMeshes.push_back(MakeCube(cube, nullptr, Place({0.0f, -5.0f, 100.0f}, {800.0f, 10.0f, 600.0f})));
    myMeshes.push_back(MakeCube(cube, nullptr, Place({0.0f, 100.0f, 200.0f}, {800.0f, 200.0f, 10.0f})));
    myMeshes.push_back(MakeCube(cube, myDeferredMaterial, Place({-110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f})));
    myMeshes.push_back(MakeCube(cube, myForwardMaterial, Place({110.0f, 30.0f, 40.0f}, {60.0f, 60.0f, 60.0f})));

    // Shared with the dummy instance, so later SetPoseFrame calls repose it without touching the
    // instance.
    myPose = std::make_shared<AnimationBuffer>();
    AnimatedMeshInstance dummy;
    dummy.SetModel(myAssets.myDummy, myPose, Place({0.0f, 0.0f, 60.0f}, {1.0f, 1.0f, 1.0f}));
    myAnimatedMeshes.push_back(dummy);
    // Fills the pose buffer before the first frame is drawn.
    SetPoseFrame(0);
    anEngine.SetEnvironmentCubemap(myAssets.mySky);
}

FrameRenderLists Scene::GetLists() const
{
    FrameRenderLists lists;
    // The record holds a non-const camera pointer, so constness is cast away here.
    lists.myCamera = const_cast<Camera*>(&myCamera);
    lists.myMeshInstances = {myMeshes.data(), myMeshes.size()};
    lists.myAnimatedMeshInstances = {myAnimatedMeshes.data(), myAnimatedMeshes.size()};
    lists.myLights = {myLights.data(), myLights.size()};
    return lists;
}

void Scene::SetPoseFrame(std::size_t anIndex)
{
    Pose(myAssets.myDummy->myResource->GetSkeleton(), *myAssets.mySway->myResource, anIndex, *myPose);
}

bool Scene::LightAsALevel(GraphicsEngine& anEngine)
{
    myGreyMaterial = MakeMaterial(anEngine, "M_TestDeferredGrey", 1, {0.5f, 0.5f, 0.5f, 1.0f});
    // Floor and Wall are indices into myMeshes that are valid because the constructor pushed the
    // meshes in that order.
    myMeshes[Floor].SetMaterial(0, myGreyMaterial);
    myMeshes[Wall].SetMaterial(0, myGreyMaterial);
    if (myDeferredMaterial)
        myDeferredMaterial->SetParameter("Tint", Vector4<float>(0.6f, 0.06f, 0.06f, 1.0f));
    if (myForwardMaterial)
        myForwardMaterial->SetParameter("Tint", Vector4<float>(0.06f, 0.12f, 0.6f, 1.0f));
    // Kept in a member so the dimmed texture stays alive while the engine uses it.
    myDimmedSky = ToolSupport::DimmedSky(anEngine, *myAssets.mySky, ToolSupport::LitSceneSkyScale);
    anEngine.SetEnvironmentCubemap(myDimmedSky);

    // The sun from the front left, so the shadows fall to the right of what casts them, in view.
    myLights.clear();
    const auto sunWorld = Matrix4x4<float>::CreateLookAt({-400.0f, 500.0f, -150.0f}, {50.0f, 0.0f, 120.0f});
    LightInstance& sun = myLights.emplace_back();
    // The direction is row 2 of the look-at matrix and the position its translation.
    sun.InitDirectional(sunWorld.GetRow(2).XYZ(), sunWorld.GetTranslation(), sunWorld, {1.0f, 0.95f, 0.9f}, 1.2f, 1.0f,
                        2000.0f, 1200, 1200);
    sun.SetCastShadows(true);
    LightInstance& point = myLights.emplace_back();
    point.InitPoint({-180.0f, 90.0f, 0.0f}, {1.0f, 0.6f, 0.3f}, 1.0f, 400.0f);
    point.SetCastShadows(true);
    const auto spotWorld = Matrix4x4<float>::CreateLookAt({150.0f, 220.0f, -60.0f}, {110.0f, 0.0f, 40.0f});
    LightInstance& spot = myLights.emplace_back();
    spot.InitSpot(spotWorld.GetRow(2).XYZ(), spotWorld.GetTranslation(), spotWorld, {0.4f, 0.7f, 1.0f}, 4.0f, 0.35f,
                  0.5f, 600.0f, 1.0f);
    spot.SetCastShadows(true);
    // Failures of the cube tint updates or the light setup do not affect the result.
    return myGreyMaterial && myDimmedSky;
}
} // namespace SampleScene
