#pragma once
// What the frame-pass tests share: one initialised engine per test program on a hidden 160×90
// window, over a temporary tree of the engine's shaders and the generated textures, models,
// character and debug font (with its material, and an opaque particle material "M_TestParticle");
// the test scene built in code; list runners; read-backs; and golden images.
//
// Goldens live in tests/graphics/render/goldens/<name>.png. To write them again after a change
// that is meant to alter the picture (then look at each PNG before committing):
//     VIMO_UPDATE_GOLDENS=1 build/tests/render_tests --gtest_filter='<Suite>.<Test>'
// A missing golden fails and names this command.

#include "SampleScene.h"
#include "ScenePlacement.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/Camera.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnimatedModelAsset;
class GBuffer;
class Material;
class RHI;
class StaticModelAsset;
class Texture;
struct AnimationBuffer;
struct AnimationClip;

namespace RenderTest
{
inline constexpr unsigned Width = 160;
inline constexpr unsigned Height = 90;

// Allowed difference per channel in 8-bit steps, and the share of pixels that may exceed it.
struct Tolerance
{
    int myChannel = 2;
    double myFractionOff = 0.005;
};
// 2/255 on 8-bit targets; 1 % on float targets, compared as the 8-bit PNG holds them (values
// above 1 saturate).
inline constexpr Tolerance Unorm8Tolerance{2, 0.005};
inline constexpr Tolerance FloatTolerance{3, 0.005};

struct Float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The sample scenes' placement (tools/support/ScenePlacement.h).
using SampleScene::Place;

// The scene every pass is tested on (tools/support/SampleScene.h) on the suite's engine, at the
// suite's size. No lights: add them to myLights, or light it as a level with LightAsALevel.
class TestScene : public SampleScene::Scene
{
public:
    TestScene();
};

// The engine, made once per test program by SetUpTestSuite. Each test starts with the default
// settings and cleared targets.
class RenderSuite : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    friend class TestScene;

    // The suite's scene assets (SM_Cube, the dummy, its clip, the sky).
    static const SampleScene::SceneAssets& SceneAssets();
    void SetUp() override;

    static GraphicsEngine& Engine() { return *GraphicsEngine::Get(); }
    static RHI& Rhi();

    static std::shared_ptr<StaticModelAsset> CubeModel();
    static std::shared_ptr<AnimatedModelAsset> DummyModel();
    static const AnimationClip& SwayClip();
    // A slot for an object a fixture builds once per suite: emptied before the suite's engine
    // goes, so nothing holding that engine's GPU objects outlives it (test repeats, shuffles).
    static std::shared_ptr<void>& SuiteSlot(const std::string& aKey);
    // A material of the engine's default shaders: domain 1 deferred, 0 forward (alpha blended);
    // fails the test when it cannot be made.
    static std::shared_ptr<Material> MakeMaterial(std::string_view aName, std::uint8_t aDomain,
                                                  const CommonUtilities::Vector4<float>& aTint);
    // "SM_Cube" with one material entry (null for an empty one).
    static MeshInstance MakeCube(const std::shared_ptr<Material>& aMaterial,
                                 const CommonUtilities::Matrix4x4<float>& aWorld);

    // Records on a fresh list named aName and executes it; with aPrepareFrame the list starts
    // with the frame's clears (PrepareFrameCommandList), else with PrepareCommandList.
    static void RunList(const std::function<void(GraphicsCommandList&)>& aRecord, bool aPrepareFrame = true,
                        std::string_view aName = "Objects CommandList");
    // The same, handing back the finished list's commands before it executes.
    static std::vector<RhiCommand> RecordAndRun(const std::function<void(GraphicsCommandList&)>& aRecord,
                                                bool aPrepareFrame = true);
    // The objects list of one frame: prepare, RenderObjects, execute.
    static void RenderObjects(const TestScene& aScene, float aTotalTime = 1.0f, float aDeltaTime = 1.0f / 60.0f);
    // One whole frame as the engine's render makes it (FrameRecorder): the objects, shadows and
    // main lists on fresh lists, recorded on this thread and executed in that order.
    static void RenderFrame(FrameRenderLists& someLists, const FrameDebugLines& someLines = {}, float aTotalTime = 1.0f,
                            float aDeltaTime = 1.0f / 60.0f);

    static std::size_t CountCommands(const std::vector<RhiCommand>& someCommands, RhiCommandType aType);

    // Read-backs (GL thread; queued GL work first).
    static PixelImage Read(const Texture& aTexture);
    static PixelImage ReadGBufferChannel(std::size_t aChannel);
    static std::vector<Float4> ReadFloats(const Texture& aTexture);
    static std::vector<Float4> ReadGBufferFloats(std::size_t aChannel);
    // Depth values of a depth texture, rows top first.
    static std::vector<float> ReadDepth(const Texture& aTexture);

    // Compares with goldens/<aName>.png (or writes it under VIMO_UPDATE_GOLDENS=1).
    // On a mismatch <temp>/<aName>_actual.png and <aName>_diff.png are written and named in the failure.
    static void ExpectMatchesGolden(const PixelImage& anImage, std::string_view aName, const Tolerance& aTolerance);
    // Per channel: the difference, amplified (alpha opaque).
    static PixelImage DifferenceImage(const PixelImage& aGolden, const PixelImage& anImage);
};
} // namespace RenderTest
