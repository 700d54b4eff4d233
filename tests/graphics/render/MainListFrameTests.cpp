// The main list over the test scene: the normal picture under each tone mapper, FXAA and fog,
// the ten debug views and the empty eleventh, the selector stepped through every value, the
// forward meshes back to front, the player seen through a wall, and one whole frame with every
// effect, particles, interface and debug lines (goldens in goldens/, see RenderTestSupport.h).

#include "graphics/render/MainListTestSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/Material.h"
#include "graphics/PlayerInstance.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/DebugDrawRecords.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using RenderTest::Place;
using RenderTest::RenderSuite;
using RenderTest::TestScene;
using RenderTest::Unorm8Tolerance;

constexpr std::array<const char*, 11> ViewGoldens = {"main_view_00_all",
                                                     "main_view_01_albedo",
                                                     "main_view_02_roughness",
                                                     "main_view_03_metalness",
                                                     "main_view_04_ao_tex",
                                                     "main_view_05_ao_ssao",
                                                     "main_view_06_lambert_up_occlusion",
                                                     "main_view_07_tangent_normals",
                                                     "main_view_08_world_normals",
                                                     "main_view_09_luminance",
                                                     "main_view_10_bloom"};

// The items the interface components and the debug drawer would add to a frame.
struct FrameExtras
{
    std::vector<std::shared_ptr<ParticleSystem>> myParticles;
    std::vector<Sprite2D> mySprites;
    std::vector<TextWidget> myTexts;
    std::vector<DebugLine> myLines;
    std::vector<DebugShape> myShapes;
};

// A warm point light in front of the cubes, bright enough near it for the luminance to pass its
// threshold, so bloom has something to spread.
void AddLight(TestScene& aScene)
{
    LightInstance bulb;
    bulb.InitPoint({0.0f, 90.0f, -40.0f}, {1.0f, 0.8f, 0.6f}, 6.0f, 500.0f);
    aScene.myLights.push_back(bulb);
}

int MaxDifference1(std::uint32_t aFirst, std::uint32_t aSecond)
{
    int most = 0;
    for (int shift = 8; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((aFirst >> shift) & 0xff) - int((aSecond >> shift) & 0xff)));
    return most;
}

class MainListFrame : public MainListTest::MainListSuite
{
protected:
    // The shared suite's settings: every effect on but fog.
    void SetUp() override { RenderSuite::SetUp(); }

    // One frame as the engine records it (FrameRecorder), with the scene and the extras.
    static void RenderFrame(const TestScene& aScene, FrameExtras& someExtras)
    {
        FrameRenderLists lists = aScene.GetLists();
        lists.myParticleSystems = {someExtras.myParticles.data(), someExtras.myParticles.size()};
        lists.mySprites = {someExtras.mySprites.data(), someExtras.mySprites.size()};
        lists.myTextWidgets = {someExtras.myTexts.data(), someExtras.myTexts.size()};
        RenderSuite::RenderFrame(lists, {someExtras.myLines.data(), someExtras.myLines.size(),
                                         someExtras.myShapes.data(), someExtras.myShapes.size()});
    }
    static void RenderFrame(const TestScene& aScene)
    {
        FrameExtras none;
        RenderFrame(aScene, none);
    }
    static PixelImage BackBuffer() { return Read(*Engine().GetBackBuffer()); }
};

TEST_F(MainListFrame, TheNormalPictureUnderEachToneMapperFXAAAndFog)
{
    TestScene scene;
    AddLight(scene);
    Engine().myBloom = 0;
    Engine().myFXAA = GraphicsEngine::FXAAMode::Off;
    for (std::uint8_t mapper = 0; mapper < 4; ++mapper)
    {
        Engine().myToneMapper = static_cast<GraphicsEngine::ToneMapper>(mapper);
        RenderFrame(scene);
        ExpectMatchesGolden(BackBuffer(), "main_tonemap_" + std::to_string(mapper), Unorm8Tolerance);
    }
    Engine().myFXAA = GraphicsEngine::FXAAMode::On;
    RenderFrame(scene);
    const PixelImage withFXAA = BackBuffer();
    ExpectMatchesGolden(withFXAA, "main_tonemap_3_fxaa", Unorm8Tolerance);
    Engine().myFXAA = static_cast<GraphicsEngine::FXAAMode>(2);
    RenderFrame(scene);
    ExpectMatchesGolden(BackBuffer(), "main_tonemap_3", Unorm8Tolerance);

    Engine().myFXAA = GraphicsEngine::FXAAMode::Off;
    Engine().myDistanceFog = 1;
    Engine().SetDistanceFog({0.6f, 0.65f, 0.7f}, 1.0f, 0.0f, 1.0f);
    RenderFrame(scene);
    ExpectMatchesGolden(BackBuffer(), "main_tonemap_3_fog", Unorm8Tolerance);
    Engine().SetDistanceFog({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
}

TEST_F(MainListFrame, EachDebugViewShowsItsChannelAndElevenDrawsNothing)
{
    TestScene scene;
    AddLight(scene);
    // Bloom twice so view 10 shows a bloom that already carries a frame of history.
    RenderFrame(scene);
    for (std::uint8_t view = 1; view < 11; ++view)
    {
        Engine().myDebugRenderPass = static_cast<GraphicsEngine::DebugRenderPass>(view);
        RenderFrame(scene);
        ExpectMatchesGolden(BackBuffer(), ViewGoldens[view], Unorm8Tolerance);
    }
    // Only the frame's clear is left in the back buffer.
    RunList([](GraphicsCommandList&) {});
    const PixelImage cleared = BackBuffer();
    Engine().myDebugRenderPass = static_cast<GraphicsEngine::DebugRenderPass>(11);
    RenderFrame(scene);
    const PixelImage eleven = BackBuffer();
    ASSERT_EQ(eleven.GetPixels().size(), cleared.GetPixels().size());
    EXPECT_TRUE(eleven.GetPixels() == cleared.GetPixels());
}

TEST_F(MainListFrame, SteppingTheSelectorForwardAndBackGivesEveryViewInTurn)
{
    TestScene scene;
    AddLight(scene);
    RenderFrame(scene);
    RenderFrame(scene);
    ExpectMatchesGolden(BackBuffer(), ViewGoldens[0], Unorm8Tolerance);
    for (int step : {1, -1})
    {
        for (int i = 0; i < 11; ++i)
        {
            Engine().StepDebugRenderPass(step);
            RenderFrame(scene);
            ExpectMatchesGolden(BackBuffer(), ViewGoldens[static_cast<std::size_t>(Engine().myDebugRenderPass)],
                                Unorm8Tolerance);
        }
        EXPECT_EQ(Engine().myDebugRenderPass, GraphicsEngine::DebugRenderPass::All);
    }
}

TEST_F(MainListFrame, TranslucentForwardMeshesDrawFarFirstWhateverTheirOrderInTheList)
{
    Engine().myBloom = 0;
    Engine().myFXAA = GraphicsEngine::FXAAMode::Off;
    Engine().myToneMapper = GraphicsEngine::ToneMapper::None;
    TestScene scene;
    scene.myMeshes.clear();
    scene.myAnimatedMeshes.clear();
    const auto nearGreen = MakeMaterial("M_TestForwardGreen", 0, {0.1f, 1.0f, 0.1f, 0.5f});
    const auto farRed = MakeMaterial("M_TestForwardRed", 0, {1.0f, 0.1f, 0.1f, 0.5f});
    // Two thin slabs facing the camera, overlapping in the middle of the picture.
    const MeshInstance nearSlab = MakeCube(nearGreen, Place({-20.0f, 40.0f, 0.0f}, {80.0f, 80.0f, 2.0f}));
    const MeshInstance farSlab = MakeCube(farRed, Place({20.0f, 40.0f, 60.0f}, {80.0f, 80.0f, 2.0f}));

    scene.myMeshes = {nearSlab, farSlab};
    RenderFrame(scene);
    const PixelImage nearListedFirst = BackBuffer();
    scene.myMeshes = {farSlab, nearSlab};
    RenderFrame(scene);
    const PixelImage farListedFirst = BackBuffer();
    scene.myMeshes = {nearSlab};
    RenderFrame(scene);
    const PixelImage nearAlone = BackBuffer();

    EXPECT_TRUE(nearListedFirst.GetPixels() == farListedFirst.GetPixels()) << "the list order does not matter";
    ExpectMatchesGolden(farListedFirst, "main_forward_far_first", Unorm8Tolerance);
    // Where the near slab covers the far one, the far one shows through: it was drawn first, and
    // drawn after the near slab it would have failed the depth test the near slab wrote.
    scene.myMeshes = {farSlab};
    RenderFrame(scene);
    const PixelImage farAlone = BackBuffer();
    scene.myMeshes.clear();
    RenderFrame(scene);
    const PixelImage empty = BackBuffer();
    int overlapping = 0;
    for (std::uint32_t y = 0; y < RenderTest::Height; ++y)
        for (std::uint32_t x = 0; x < RenderTest::Width; ++x)
        {
            const bool nearCovers = MaxDifference1(nearAlone.GetPixel(x, y), empty.GetPixel(x, y)) > 16;
            const bool farCovers = MaxDifference1(farAlone.GetPixel(x, y), empty.GetPixel(x, y)) > 16;
            if (nearCovers && farCovers && MaxDifference1(farListedFirst.GetPixel(x, y), nearAlone.GetPixel(x, y)) > 16)
                ++overlapping;
        }
    EXPECT_GT(overlapping, 50);
}

TEST_F(MainListFrame, ThePlayerBehindAWallIsTintedAndItsVisiblePixelsAreUnchanged)
{
    Engine().myBloom = 0;
    Engine().myFXAA = GraphicsEngine::FXAAMode::Off;
    TestScene open;
    open.myMeshes = {open.myMeshes[TestScene::Floor]};
    TestScene walled;
    walled.myMeshes = {walled.myMeshes[TestScene::Floor],
                       MakeCube(nullptr, Place({-60.0f, 60.0f, 0.0f}, {120.0f, 160.0f, 10.0f}))};

    // Where the dummy is: its depth is in the depth buffer but not in the copy taken before it.
    RenderFrame(open);
    const std::vector<float> withDummy = ReadDepth(*Engine().GetDepthBuffer());
    const std::vector<float> beforeDummy = ReadDepth(*Engine().GetDepthBufferBeforePlayer());

    auto frame = [](TestScene& aScene) {
        RenderFrame(aScene);
        return BackBuffer();
    };
    const PixelImage plain = frame(walled);
    ASSERT_EQ(FindPlayerInstance(walled.GetLists()), nullptr) << "the test dummy is no player";
    const FrameRenderLists lists = walled.GetLists();
    RunList([&](GraphicsCommandList& aList) { Engine().RenderObjects(aList, lists, 1.0f, 1.0f / 60.0f); });
    RunList([&](GraphicsCommandList& aList) { Engine().RenderShadows(aList, lists, 1.0f, 1.0f / 60.0f); }, false,
            "Shadows CommandList");
    RunList(
        [&](GraphicsCommandList& aList) {
            Engine().RenderEverythingElseTemp(aList, lists, 1.0f, 1.0f / 60.0f);
            Engine().RenderPlayerSeeThrough(aList, walled.myAnimatedMeshes[0]);
        },
        false, "Main Command List");
    const PixelImage seeThrough = BackBuffer();
    const std::vector<float> wallDepth = ReadDepth(*Engine().GetDepthBufferBeforePlayer());

    int hiddenTinted = 0;
    int hidden = 0;
    int unchanged = 0;
    int others = 0;
    for (std::uint32_t y = 0; y < RenderTest::Height; ++y)
        for (std::uint32_t x = 0; x < RenderTest::Width; ++x)
        {
            const std::size_t i = y * RenderTest::Width + x;
            const bool isDummy = withDummy[i] < beforeDummy[i] - 1e-6f;
            const bool behindWall = wallDepth[i] < withDummy[i] - 1e-5f;
            const std::uint32_t before = plain.GetPixel(x, y);
            const std::uint32_t after = seeThrough.GetPixel(x, y);
            if (!isDummy || !behindWall)
            {
                // Outside the silhouette the pass draws nothing; where the dummy is in view it blends
                // alpha 0, which leaves the colour (only the back buffer's unseen alpha changes).
                unchanged += (after >> 8) == (before >> 8) ? 1 : 0;
                ++others;
                continue;
            }
            ++hidden;
            // The tint is a light blue laid over the wall: blue gains on red.
            const auto blueOverRed = [](std::uint32_t aRgba) { return int((aRgba >> 8) & 0xff) - int(aRgba >> 24); };
            if (blueOverRed(after) > blueOverRed(before) + 20)
                ++hiddenTinted;
        }
    ASSERT_GT(hidden, 30) << "the wall hides part of the dummy";
    EXPECT_GT(hiddenTinted, hidden * 9 / 10);
    EXPECT_EQ(unchanged, others);
    ExpectMatchesGolden(seeThrough, "main_see_through", Unorm8Tolerance);
}

TEST_F(MainListFrame, TheWholeFrameWithEveryEffectParticlesInterfaceAndDebugLines)
{
    TestScene scene;
    AddLight(scene);
    Engine().myDistanceFog = 1;
    Engine().SetDistanceFog({0.6f, 0.65f, 0.7f}, 0.5f, 0.2f, 1.0f);

    FrameExtras extras;
    extras.myParticles = {MakeParticles({1.0f, 0.6f, 0.1f, 1.0f}, {-40.0f, 90.0f, 20.0f}, 3, 25.0f)};
    extras.mySprites = {MakeSprite("M_TestPanel", {0.1f, 0.1f, 0.1f, 0.8f}, {30.0f, 80.0f}, {56.0f, 16.0f}, 1)};
    extras.myTexts = {MakeText("T_TestScore", "Vimo 42", {6.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 1.0f})};
    extras.myLines = {{{-150.0f, 0.0f, 0.0f}, {150.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, 2.0f}};
    DebugShape box;
    box.myTransform = Place({110.0f, 30.0f, 40.0f}, {35.0f, 35.0f, 35.0f});
    box.myColor = {0.0f, 1.0f, 0.0f, 1.0f};
    extras.myShapes = {box};

    // Twice: the picture then carries a frame of bloom history, as every later frame does.
    RenderFrame(scene, extras);
    RenderFrame(scene, extras);
    ExpectMatchesGolden(BackBuffer(), "main_whole_frame", Unorm8Tolerance);
    Engine().SetDistanceFog({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
}

// The scene lit as a level is, as vimo_render_probe shows it: albedo about 0.5 under the dimmed
// sky, a sun, a warm point light and a cool spot, each casting shadows.
struct LitScene
{
    enum Light : std::size_t
    {
        Sun = TestScene::Sun,
        Point = TestScene::Point,
        Spot = TestScene::Spot,
    };

    LitScene() : myIsLit(myScene.LightAsALevel(*GraphicsEngine::Get())) {}

    TestScene myScene;
    bool myIsLit;
};

// Pixels where aLit is brighter than aDark (summed over RGB) by at least aMargin.
int CountBrighter(const PixelImage& aLit, const PixelImage& aDark, int aMargin)
{
    int count = 0;
    for (std::uint32_t y = 0; y < aLit.GetHeight(); ++y)
    {
        for (std::uint32_t x = 0; x < aLit.GetWidth(); ++x)
        {
            int difference = 0;
            for (int channel = 0; channel < 3; ++channel)
                difference += int(MainListTest::Channel(aLit.GetPixel(x, y), channel)) -
                              int(MainListTest::Channel(aDark.GetPixel(x, y), channel));
            count += difference >= aMargin ? 1 : 0;
        }
    }
    return count;
}

double MeanByte(const PixelImage& anImage)
{
    double sum = 0.0;
    for (std::uint32_t y = 0; y < anImage.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < anImage.GetWidth(); ++x)
            for (int channel = 0; channel < 3; ++channel)
                sum += MainListTest::Channel(anImage.GetPixel(x, y), channel);
    return sum / (3.0 * anImage.GetWidth() * anImage.GetHeight());
}

TEST_F(MainListFrame, TheLitSceneShowsTheSunsShadowTheSpotConeAndTheOcclusion)
{
    LitScene lit;
    ASSERT_TRUE(lit.myIsLit) << "the grey material or the dimmed sky could not be made";
    // Twice, for a frame of bloom history.
    RenderFrame(lit.myScene);
    RenderFrame(lit.myScene);
    const PixelImage frame = BackBuffer();
    ExpectMatchesGolden(frame, "main_lit_scene", Unorm8Tolerance);
    // Not washed out: mid-grey surfaces under a dim sky stay well below white on average.
    EXPECT_LT(MeanByte(frame), 170.0);
    EXPECT_GT(MeanByte(frame), 40.0);

    // Each of the three shows: the frame against one without it is brighter over a real area,
    // and a shadow or a cone is not the whole picture.
    const auto without = [&lit](const std::function<void()>& aChange, const std::function<void()>& aRestore) {
        aChange();
        RenderFrame(lit.myScene);
        RenderFrame(lit.myScene);
        const PixelImage image = BackBuffer();
        aRestore();
        return image;
    };
    const PixelImage sunShadowed = without([&lit] { lit.myScene.myLights[LitScene::Sun].SetCastShadows(true); }, [] {});
    EXPECT_LE(MainListTest::MaxDifference(sunShadowed, frame), 2) << "the same frame again";
    const PixelImage sunUnshadowed = without([&lit] { lit.myScene.myLights[LitScene::Sun].SetCastShadows(false); },
                                             [&lit] { lit.myScene.myLights[LitScene::Sun].SetCastShadows(true); });
    const int shadowed = CountBrighter(sunUnshadowed, frame, 30);
    EXPECT_GT(shadowed, 150) << "the sun's shadow darkens the floor behind the cubes and the dummy";
    EXPECT_LT(shadowed, int(RenderTest::Width * RenderTest::Height) / 3);

    std::vector<LightInstance> lights = lit.myScene.myLights;
    const PixelImage noSpot =
        without([&lit] { lit.myScene.myLights.pop_back(); }, [&lit, &lights] { lit.myScene.myLights = lights; });
    const int cone = CountBrighter(frame, noSpot, 30);
    EXPECT_GT(cone, 500) << "the spot's cone lights the floor around the blue cube";
    EXPECT_LT(cone, int(RenderTest::Width * RenderTest::Height) / 3);

    const PixelImage noOcclusion = without([] { Engine().mySSAO = 0; }, [] { Engine().mySSAO = 1; });
    EXPECT_GT(CountBrighter(noOcclusion, frame, 12), 500) << "the occlusion darkens creases and contact";
}
} // namespace
