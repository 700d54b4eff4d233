#pragma once
// The sample scene the render tests check, the render probe shows and the graphics benchmarks
// build on (centimetres, y up): a floor and a back wall of "SM_Cube" (deferred default material),
// a deferred red cube on the left, a forward blue cube on the right, "SK_TestDummy" posed by
// "A_TestDummy_Sway" in the middle, the camera in front looking at them, and the environment cube
// "T_CubemapSample_C" on the engine. Main thread, on a started engine.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/Camera.h"
#include "graphics/LightInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/records/FrameRenderLists.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnimatedModelAsset;
class AnimationAsset;
class AssetRegistry;
class GraphicsEngine;
class Material;
class StaticModelAsset;
class TextureAsset;
struct AnimationBuffer;
struct AnimationClip;
struct Skeleton;

namespace SampleScene
{
// What the scene is made of, loaded once from the registry.
struct SceneAssets
{
    std::shared_ptr<StaticModelAsset> myCube;
    std::shared_ptr<AnimatedModelAsset> myDummy;
    std::shared_ptr<AnimationAsset> mySway;
    std::shared_ptr<TextureAsset> mySky;

    // Empty when everything loaded, else which asset did not.
    std::string Load(AssetRegistry& aRegistry);
};

// A material of the engine's default shaders: domain 1 deferred, 0 forward (alpha blended), with
// the default textures. Null when it cannot be made or has no "Tint".
std::shared_ptr<Material> MakeMaterial(GraphicsEngine& anEngine, std::string_view aName, std::uint8_t aDomain,
                                       const CommonUtilities::Vector4<float>& aTint);
// aCube with one material entry (null for an empty one).
MeshInstance MakeCube(const std::shared_ptr<StaticModelAsset>& aCube, const std::shared_ptr<Material>& aMaterial,
                      const CommonUtilities::Matrix4x4<float>& aWorld);
// Joint matrices of frame anIndex (wrapping) of aClip: inverse bind × global, parents first.
void Pose(const Skeleton& aSkeleton, const AnimationClip& aClip, std::size_t anIndex, AnimationBuffer& anOut);

class Scene
{
public:
    // anAspect: height over width. The assets must have loaded.
    Scene(GraphicsEngine& anEngine, const SceneAssets& someAssets, float anAspect);

    // Indices into myMeshes.
    static constexpr std::size_t Floor = 0;
    static constexpr std::size_t Wall = 1;
    static constexpr std::size_t DeferredCube = 2;
    static constexpr std::size_t ForwardCube = 3;
    // Indices into myLights after LightAsALevel.
    static constexpr std::size_t Sun = 0;
    static constexpr std::size_t Point = 1;
    static constexpr std::size_t Spot = 2;

    // The frame's read-only record over the scene's vectors; valid while they are not resized.
    FrameRenderLists GetLists() const;
    // Poses the dummy at frame anIndex (wrapping) of its clip.
    void SetPoseFrame(std::size_t anIndex);
    // Lit as a level is: albedo about 0.5 (grey floor and wall, darker cube tints) under the sky
    // dimmed by ToolSupport::LitSceneSkyScale, a sun from the front left, a warm point light and a
    // cool spot on the blue cube, each casting shadows. False when the grey material or the
    // dimmed sky could not be made.
    bool LightAsALevel(GraphicsEngine& anEngine);

    Camera myCamera;
    std::vector<MeshInstance> myMeshes;
    std::vector<AnimatedMeshInstance> myAnimatedMeshes;
    std::vector<LightInstance> myLights;
    std::shared_ptr<Material> myDeferredMaterial; // tint (1, 0.1, 0.1)
    std::shared_ptr<Material> myForwardMaterial;  // tint (0.1, 0.2, 1)
    std::shared_ptr<AnimationBuffer> myPose;
    // Set by LightAsALevel.
    std::shared_ptr<Material> myGreyMaterial;
    std::shared_ptr<TextureAsset> myDimmedSky;

private:
    SceneAssets myAssets;
};
} // namespace SampleScene
