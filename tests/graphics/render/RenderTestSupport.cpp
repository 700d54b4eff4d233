/*
 * Implements the shared render-test fixture. SetUpTestSuite builds one heap-held SuiteState (the
 * temporary engine tree, the loaded scene assets, per-suite slots and a failure message), and
 * every test and static accessor reaches it through ourState. SetUp stops any test whose suite
 * setup recorded a failure, then resets the shared engine's settings. The helpers record on fresh
 * command lists and execute them, read textures back through GL, and compare pictures with PNG
 * goldens by counting pixels whose largest channel difference exceeds a tolerance.
 * TearDownTestSuite releases slots and assets before the tree, and only then stops offscreen
 * video.
 */
#include "graphics/render/RenderTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AssetRegistry.h"
#include "graphics/AnimatedModel.h"
#include "graphics/EngineTreeSupport.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/AnimationBuffer.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"
#include "graphics/rhi/WindowSuite.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace RenderTest
{
namespace
{
// Goldens are read from here and, under VIMO_UPDATE_GOLDENS=1, written here.
const std::filesystem::path GoldenFolder = std::filesystem::path(VIMO_TEST_DATA_DIR) / "goldens";

// State shared by every test of the program, created in SetUpTestSuite and deleted in
// TearDownTestSuite.
struct SuiteState
{
    std::unique_ptr<GraphicsTest::EngineTree> myTree;
    SampleScene::SceneAssets myAssets;
    std::map<std::string, std::shared_ptr<void>> mySlots;
    // Empty when setup succeeded; otherwise SetUp fails each test with this text.
    std::string myFailure;
};
// The accessors below dereference this without a check, so they may only run between
// SetUpTestSuite and TearDownTestSuite.
SuiteState* ourState = nullptr;
} // namespace

// The scene's aspect is height over width: 90 / 160 = 0.5625.
TestScene::TestScene()
    : SampleScene::Scene(*GraphicsEngine::Get(), RenderSuite::SceneAssets(),
                         static_cast<float>(Height) / static_cast<float>(Width))
{
    EXPECT_NE(myDeferredMaterial, nullptr);
    EXPECT_NE(myForwardMaterial, nullptr);
}

// Each early return leaves ourState allocated with myFailure set, so TearDownTestSuite can still
// release it and SetUp can report why.
void RenderSuite::SetUpTestSuite()
{
    ourState = new SuiteState();
    ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError();
    ourState->myTree = std::make_unique<GraphicsTest::EngineTree>();
    // An empty string means the tree was filled.
    ourState->myFailure = SampleScene::FillSceneTree(*ourState->myTree);
    if (!ourState->myFailure.empty())
        return;
    // The registry comes from the scan before the window and engine exist; the assets are loaded
    // into it only after the engine has started.
    AssetRegistry& registry = ourState->myTree->Scan(SampleScene::RegisterSceneTypes);
    ourState->myTree->OpenWindow(Width, Height);
    if (!ourState->myTree->StartEngine())
    {
        ourState->myFailure = "GraphicsEngine::Initialize failed";
        return;
    }
    // Load returns its failure text, empty on success, so this also records success.
    ourState->myFailure = ourState->myAssets.Load(registry);
}

void RenderSuite::TearDownTestSuite()
{
    // Guards against a setup that never allocated the state.
    if (!ourState)
        return;
    // Slots and assets go first, so anything holding GPU objects is released while the engine
    // still exists.
    ourState->mySlots.clear();
    ourState->myAssets = {};
    // The engine and the registry go with the tree, before SDL video.
    ourState->myTree.reset();
    delete ourState;
    ourState = nullptr;
    RhiTest::StopOffscreenVideo();
}

void RenderSuite::SetUp()
{
    ASSERT_NE(ourState, nullptr);
    ASSERT_TRUE(ourState->myFailure.empty()) << ourState->myFailure;
    // The engine is shared by all tests, so every setting is set here to keep one test's changes
    // from reaching the next.
    GraphicsEngine& engine = Engine();
    engine.myDebugRenderPass = GraphicsEngine::DebugRenderPass::All;
    engine.myToneMapper = GraphicsEngine::ToneMapper::Lottes;
    engine.myFXAA = GraphicsEngine::FXAAMode::On;
    engine.myBloom = 1;
    engine.mySSAO = 1;
    engine.myDistanceFog = 0;
}

RHI& RenderSuite::Rhi()
{
    return *Engine().GetRHI();
}

const SampleScene::SceneAssets& RenderSuite::SceneAssets()
{
    return ourState->myAssets;
}

std::shared_ptr<StaticModelAsset> RenderSuite::CubeModel()
{
    return ourState->myAssets.myCube;
}

std::shared_ptr<AnimatedModelAsset> RenderSuite::DummyModel()
{
    return ourState->myAssets.myDummy;
}

std::shared_ptr<void>& RenderSuite::SuiteSlot(const std::string& aKey)
{
    // operator[] inserts an empty pointer for a new key; callers find null on first use and fill
    // it.
    return ourState->mySlots[aKey];
}

const AnimationClip& RenderSuite::SwayClip()
{
    // Dereferenced without a check; relies on the assets having loaded.
    return *ourState->myAssets.mySway->myResource;
}

std::shared_ptr<Material> RenderSuite::MakeMaterial(std::string_view aName, std::uint8_t aDomain,
                                                    const Vector4<float>& aTint)
{
    std::shared_ptr<Material> material = SampleScene::MakeMaterial(Engine(), aName, aDomain, aTint);
    EXPECT_NE(material, nullptr) << aName;
    return material;
}

MeshInstance RenderSuite::MakeCube(const std::shared_ptr<Material>& aMaterial, const Matrix4x4<float>& aWorld)
{
    return SampleScene::MakeCube(CubeModel(), aMaterial, aWorld);
}

// The order is fixed: create, prepare (frame clears or plain), record, Finish, then execute.
void RenderSuite::RunList(const std::function<void(GraphicsCommandList&)>& aRecord, bool aPrepareFrame,
                          std::string_view aName)
{
    GraphicsCommandList list;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList(aName, list));
    if (aPrepareFrame)
        Engine().PrepareFrameCommandList(list);
    else
        Engine().PrepareCommandList(list);
    aRecord(list);
    list.Finish();
    Engine().ExecuteCommandList(list);
}

std::vector<RhiCommand> RenderSuite::RecordAndRun(const std::function<void(GraphicsCommandList&)>& aRecord,
                                                  bool aPrepareFrame)
{
    std::vector<RhiCommand> commands;
    // The copy is taken inside the record step, before Finish and execution.
    RunList(
        [&](GraphicsCommandList& aList) {
            const std::size_t first = aList.GetCommandCount();
            aRecord(aList);
            // Keeps only what aRecord appended: if preparing added 5 commands and aRecord added 3,
            // first is 5 and commands 5 to 7 are returned.
            commands.assign(aList.GetCommands().begin() + static_cast<std::ptrdiff_t>(first),
                            aList.GetCommands().end());
        },
        aPrepareFrame);
    return commands;
}

void RenderSuite::RenderFrame(FrameRenderLists& someLists, const FrameDebugLines& someLines, float aTotalTime,
                              float aDeltaTime)
{
    GraphicsCommandList main;
    GraphicsCommandList objects;
    GraphicsCommandList shadows;
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Main Command List", main));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Objects CommandList", objects));
    ASSERT_TRUE(Engine().CreateGraphicsCommandList("Shadows CommandList", shadows));
    // The three lists are prepared, recorded and executed as one frame through FrameRecorder.
    const FrameCommandLists lists{main, objects, shadows};
    FrameRecorder::Prepare(Engine(), lists);
    FrameRecorder::RecordScene(Engine(), lists, FrameRecording{someLists, aTotalTime, aDeltaTime, someLines}, nullptr);
    FrameRecorder::Execute(Engine(), lists, true);
}

void RenderSuite::RenderObjects(const TestScene& aScene, float aTotalTime, float aDeltaTime)
{
    const FrameRenderLists lists = aScene.GetLists();
    RunList([&](GraphicsCommandList& aList) { Engine().RenderObjects(aList, lists, aTotalTime, aDeltaTime); });
}

std::size_t RenderSuite::CountCommands(const std::vector<RhiCommand>& someCommands, RhiCommandType aType)
{
    return static_cast<std::size_t>(
        std::count_if(someCommands.begin(), someCommands.end(),
                      [aType](const RhiCommand& aCommand) { return aCommand.myType == aType; }));
}

PixelImage RenderSuite::Read(const Texture& aTexture)
{
    PixelImage image;
    // A failed read-back fails the test but still returns the image as it stands.
    EXPECT_TRUE(image.ReadBack(Rhi(), aTexture));
    return image;
}

PixelImage RenderSuite::ReadGBufferChannel(std::size_t aChannel)
{
    const GBuffer& gbuffer = *Engine().GetGBuffer();
    Texture channel;
    // aChannel is not range checked; the viewport is copied so the read-back covers the G-buffer's
    // viewport.
    channel.myResource = gbuffer.myChannels[aChannel].myTexture;
    channel.myViewport = gbuffer.myViewport;
    return Read(channel);
}

std::vector<Float4> RenderSuite::ReadFloats(const Texture& aTexture)
{
    // Queued resource work is processed first so the texture exists and holds its latest contents
    // before GL reads it.
    Rhi().ProcessResourceQueue();
    const RhiTextureDesc& desc = aTexture.myResource->GetDesc();
    // One texel per pixel from the texture's own size: 160 × 90 gives 14400 texels of 16 bytes.
    std::vector<Float4> texels(static_cast<std::size_t>(desc.myWidth) * desc.myHeight);
    // Alignment 1 keeps rows unpadded, so the data matches the buffer size given.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(aTexture.myResource->GetGLName(), 0, GL_RGBA, GL_FLOAT,
                      static_cast<GLsizei>(texels.size() * sizeof(Float4)), texels.data());
    return texels;
}

std::vector<Float4> RenderSuite::ReadGBufferFloats(std::size_t aChannel)
{
    const GBuffer& gbuffer = *Engine().GetGBuffer();
    Texture channel;
    channel.myResource = gbuffer.myChannels[aChannel].myTexture;
    return ReadFloats(channel);
}

std::vector<float> RenderSuite::ReadDepth(const Texture& aTexture)
{
    // As in ReadFloats: flush queued work, size from the texture description, unpadded rows.
    Rhi().ProcessResourceQueue();
    const RhiTextureDesc& desc = aTexture.myResource->GetDesc();
    std::vector<float> depth(static_cast<std::size_t>(desc.myWidth) * desc.myHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(aTexture.myResource->GetGLName(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                      static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
    return depth;
}

void RenderSuite::ExpectMatchesGolden(const PixelImage& anImage, std::string_view aName, const Tolerance& aTolerance)
{
    const std::filesystem::path path = GoldenFolder / (std::string(aName) + ".png");
    const char* update = std::getenv("VIMO_UPDATE_GOLDENS");
    // Update mode writes the golden and returns without comparing.
    if (update && std::string_view(update) == "1")
    {
        std::filesystem::create_directories(GoldenFolder);
        EXPECT_TRUE(anImage.WritePng(path)) << path;
        return;
    }
    PixelImage golden;
    ASSERT_TRUE(golden.ReadPng(path)) << path << " is missing; write it with VIMO_UPDATE_GOLDENS=1 "
                                      << "build/tests/render_tests --gtest_filter=<this test> and look at it";
    // Sizes must match before the loop indexes both pixel arrays with the same offsets.
    ASSERT_EQ(golden.GetWidth(), anImage.GetWidth()) << aName;
    ASSERT_EQ(golden.GetHeight(), anImage.GetHeight()) << aName;
    std::size_t off = 0;
    int worst = 0;
    const auto& expected = golden.GetPixels();
    const auto& actual = anImage.GetPixels();
    // Each pixel scores the largest difference over its four channels, alpha included, and counts
    // as off when that exceeds myChannel.
    for (std::size_t pixel = 0; pixel * 4 < actual.size(); ++pixel)
    {
        int largest = 0;
        for (std::size_t channel = 0; channel < 4; ++channel)
            largest =
                std::max(largest, std::abs(int(expected[pixel * 4 + channel]) - int(actual[pixel * 4 + channel])));
        worst = std::max(worst, largest);
        off += largest > aTolerance.myChannel ? 1 : 0;
    }
    // At 160 × 90 = 14400 pixels and a fraction of 0.005, up to 72 pixels may be off.
    const double allowed = aTolerance.myFractionOff * static_cast<double>(actual.size() / 4);
    if (static_cast<double>(off) <= allowed)
        return;
    // Named by aName in the temp folder, so a later failure of the same golden overwrites them.
    const std::filesystem::path actualPath =
        std::filesystem::temp_directory_path() / (std::string(aName) + "_actual.png");
    const std::filesystem::path diffPath = std::filesystem::temp_directory_path() / (std::string(aName) + "_diff.png");
    anImage.WritePng(actualPath);
    DifferenceImage(golden, anImage).WritePng(diffPath);
    ADD_FAILURE() << aName << ": " << off << " pixels differ by more than " << aTolerance.myChannel << " (largest "
                  << worst << "); the picture was written to " << actualPath << ", its difference from the golden to "
                  << diffPath;
}

PixelImage RenderSuite::DifferenceImage(const PixelImage& aGolden, const PixelImage& anImage)
{
    // Eight times the difference per colour channel, so a step of 1 in 255 is still seen; opaque.
    constexpr int Amplification = 8;
    PixelImage difference(anImage.GetWidth(), anImage.GetHeight());
    const auto& expected = aGolden.GetPixels();
    const auto& actual = anImage.GetPixels();
    auto& out = difference.GetPixels();
    // Bounded by all three arrays, so mismatched sizes never read past either input.
    for (std::size_t index = 0; index < out.size() && index < actual.size() && index < expected.size(); ++index)
    {
        const bool isAlpha = index % 4 == 3;
        // A difference of 3 becomes 24; a difference of 40 becomes 320 and is clamped to 255.
        const int amplified = std::abs(int(expected[index]) - int(actual[index])) * Amplification;
        out[index] = isAlpha ? 255 : static_cast<std::uint8_t>(std::min(amplified, 255));
    }
    return difference;
}
} // namespace RenderTest
