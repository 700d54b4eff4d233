/*
 * Drives a level exit through whole engine frames. A ball is placed on the exit's static box and
 * makes contact. The exit then fades a black overlay in over its duration and asks the scene
 * manager for the next scene. The suite starts the graphics engine once, on a hidden window, with
 * a white sprite material and (except in LevelExitWithoutBlackTest) the black screen material.
 * Each test injects its own physics, timer, render data and scene manager into a scoped engine and
 * pushes the level. Frame advances the timer by a fixed step before updating the scenes. DrawUI
 * renders only the UI pass over a white backdrop and reads back the centre pixel, so the fade
 * shows as that pixel's colour.
 */
#include "graphics/EngineTreeSupport.h"

#include "foundation/Timer.h"
#include "gameplay/interactables/LevelExitComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "physics/PhysicsEngine.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/SceneUIManager.h"
#include "support/EngineTestAccess.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <cstdint>
#include <memory>

namespace
{
// Size of the hidden window and its back buffer; DrawUI reads the pixel at (32, 24).
constexpr unsigned Width = 64;
constexpr unsigned Height = 48;
// Each Frame advances the timer and the scenes by this step, so a 2 s fade crosses 2.0 within one
// frame, as the bounds 2.0 < elapsed ≤ 2.02 check.
constexpr float FrameTime = 1.0f / 50.0f; // seconds, exact sums in the timings below

// Counts calls of the NextScene factory; reset in SetUp, so each test sees only its own builds of
// the next scene.
int ourNextScenePushes = 0;
Scene* MakeLevel()
{
    return new Scene();
}
// Factory for "NextScene"; the count shows how often the exit's request actually built the scene.
Scene* MakeNextScene()
{
    ++ourNextScenePushes;
    return new Scene(false);
}

// A level on the engine's scene stack with an exit touched by a ball lying on it; the UI factory
// installed; a hidden window whose back buffer the UI pass draws on.
class LevelExitTest : public GraphicsTest::EngineTreeSuite
{
public:
    // Runs once per suite: the asset tree, the window and the graphics engine outlive the tests,
    // which rebuild only scenes and physics.
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartTree());
        ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        ourTree->CopyGenerated("Textures");
        ourTree->CopyGenerated("Models");
        // A white, alpha-blended sprite material on the default texture; DrawUI lays it under the
        // frame's sprites so an overlay's darkening is measured against 255.
        ourTree->WriteAsset("Materials/M_TestWhite.json", R"({ "Name": "M_TestWhite",
            "PSO": { "Domain": 3, "PrimitiveTopology": "PointList", "BlendMode": "Alpha",
                     "RasterizerState": "FillSolidCullNone", "DepthStencilState": "Disabled",
                     "Shaders": { "VertexShader": "Sprite_VS", "GeometryShader": "Sprite_GS", "PixelShader": "Sprite_PS" } },
            "Parameters": { "Tint": { "r": 1, "g": 1, "b": 1, "a": 1 } },
            "Textures": { "AlbedoTexture": "T_DefaultTexture_C" } })");
        // Left out for LevelExitWithoutBlackTest, whose fade must cope without this material.
        if (ourWithBlackMaterial)
            ourTree->CopySource("Materials/M_Screen_Black.json", "Materials/M_Screen_Black.json");
        // Registers .json as the MaterialAsset type so both materials load by name.
        ourTree->Scan([](AssetRegistry& aRegistry) { aRegistry.RegisterAssetType<MaterialAsset>(".json"); });
        ourWindow = std::make_unique<VimoWindow>();
        ourWindow->SetSize({Width, Height});
        // The whole start-up: the UI pass samples through the engine's samplers.
        ourIsReady = GraphicsEngine::Create()->Initialize(ourWindow->GetHWND());
    }
    // The engine was initialized on the window's handle, so it is destroyed before the window is
    // released.
    static void TearDownTestSuite()
    {
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        ourWindow.reset();
        EngineTreeSuite::TearDownTestSuite();
    }

protected:
    // The engine parts are injected before any scene exists, and the level is pushed only after
    // both scene factories are registered.
    void SetUp() override
    {
        ASSERT_TRUE(ourIsReady);
        ASSERT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        EngineTestAccess::SetSceneManager(myEngine.Get(), &myScenes);
        // Frame adds to myNow, so time starts from the timer's own start ticks, not from zero.
        myNow = myTimer.GetStartTicks();
        SceneUIManager::InstallFactory(&UIManager::Create);
        ourNextScenePushes = 0;
        myScenes.RegisterScene("TestLevel", &MakeLevel);
        myScenes.RegisterScene("NextScene", &MakeNextScene);
        myLevel = myScenes.Push("TestLevel");
        ASSERT_NE(myLevel, nullptr);
        // A push takes effect in the scene manager's update, so one frame is needed before the
        // level can hold objects.
        Frame(); // pushed

        GameObject* exit = myLevel->GetGameObjectManager()->CreateGameObject("LevelExit");
        exit->AddComponent<RigidStaticComponent>();
        // A half height of 10 puts the box's top face at y = 10, where Touch places the ball.
        exit->AddComponent<BoxColliderComponent>()->SetHalfExtents({100.0f, 10.0f, 100.0f});
        myExit = exit->AddComponent<LevelExitComponent>();
        myExit->SetFadeDuration(2.0f);
        myExit->SetSceneName("NextScene");
    }
    void TearDown() override
    {
        // PopAll is applied by the following update, so the level is gone before the UI factory is
        // removed.
        myScenes.PopAll();
        myScenes.Update(0.0f);
        SceneUIManager::InstallFactory(nullptr);
    }

    // A ball resting in the exit's box: a contact in the next physics step.
    void Touch(const char* aName = "Ball")
    {
        GameObject* ball = myLevel->GetGameObjectManager()->CreateGameObject(aName);
        // Centre at y = 12 with radius 5 spans 7 to 17, overlapping the box top at 10, so the next
        // physics step reports a contact.
        ball->GetTransform().SetPosition(0.0f, 12.0f, 0.0f);
        ball->AddComponent<RigidDynamicComponent>();
        ball->AddComponent<SphereColliderComponent>()->SetRadius(5.0f);
    }
    void Frame(float aDeltaTime = FrameTime)
    {
        myRenderData.Clear();
        // Seconds become ticks at 1e9 per second, rounded to nearest: FrameTime adds exactly
        // 20,000,000, which keeps the timer and the delta given to the scenes in step.
        myNow += static_cast<std::int64_t>(static_cast<double>(aDeltaTime) * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
        myScenes.Update(aDeltaTime);
    }
    // Frames until the exit starts its fade.
    void RunUntilTriggered()
    {
        // At most 50 frames, one second; elapsed stays 0 until the exit has seen the ball.
        for (int i = 0; i < 50 && myExit->GetElapsed() == 0.0f; ++i)
            Frame();
        ASSERT_GT(myExit->GetElapsed(), 0.0f) << "the exit never saw the ball";
    }
    // The frame's sprites over a white sprite, drawn by the UI pass; the back buffer's centre.
    std::uint32_t DrawUI()
    {
        // Covers the whole 64×48 target with the white material, so any overlay drawn by the UI
        // pass blends over white.
        Sprite2D white;
        white.Init({0.0f, 0.0f}, {float(Width), float(Height)}, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, 0,
                   true);
        white.SetMaterial(AssetRegistry::Get()->GetAsset<MaterialAsset>("M_TestWhite"));
        myRenderData.GetSprites().Submit(white);
        // The view holds the last Frame's sprites plus the white one; Frame clears myRenderData,
        // so nothing carries over from earlier frames.
        FrameRenderLists lists = myRenderData.MakeFrameView();
        GraphicsEngine& graphics = *GraphicsEngine::Get();
        GraphicsCommandList list;
        EXPECT_TRUE(graphics.CreateGraphicsCommandList("Main Command List", list));
        graphics.PrepareCommandList(list);
        // Cleared first so the read-back shows only what this UI pass draws.
        list.ClearRenderTarget(*graphics.GetBackBuffer());
        graphics.RenderUI(list, lists);
        list.Finish();
        graphics.ExecuteCommandList(list);
        PixelImage image;
        EXPECT_TRUE(image.ReadBack(*graphics.GetRHI(), *graphics.GetBackBuffer()));
        return image.GetPixel(Width / 2, Height / 2);
    }

    // Declared first, so it is built before and destroyed after every other member and captures
    // the whole test, teardown included.
    TestSupport::LogCapture myLog;
    PhysicsEngine myPhysics;
    Timer myTimer;
    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    // Members are destroyed in reverse order, so the scene manager goes before the render data,
    // engine, timer and physics it was given.
    SceneManager myScenes;
    std::int64_t myNow = 0;
    Scene* myLevel = nullptr;
    LevelExitComponent* myExit = nullptr;

    // Read by SetUpTestSuite; only LevelExitWithoutBlackTest switches it off, and only around its
    // own start-up.
    static inline bool ourWithBlackMaterial = true;
    static inline std::unique_ptr<VimoWindow> ourWindow;
};

class LevelExitWithoutBlackTest : public LevelExitTest
{
public:
    static void SetUpTestSuite()
    {
        // Set just for the base start-up and restored at once, so other suites still get the black
        // material.
        ourWithBlackMaterial = false;
        LevelExitTest::SetUpTestSuite();
        ourWithBlackMaterial = true;
    }
};

// Byte anIndex of a packed pixel, index 0 being the lowest: 0xff808080 gives 128 for indices 0 to
// 2.
int Channel(std::uint32_t aPixel, int anIndex)
{
    return static_cast<int>((aPixel >> (8 * anIndex)) & 0xffu);
}
} // namespace

TEST_F(LevelExitTest, TheFadeDarkensOverItsDurationAndTheSceneChangesOnceRightAfter)
{
    // Measured before any touch, proving the white backdrop alone gives 255 at the centre.
    const std::uint32_t before = DrawUI();
    for (int channel = 0; channel < 3; ++channel)
        ASSERT_EQ(Channel(before, channel), 255) << "the white background, channel " << channel;
    Touch();
    ASSERT_NO_FATAL_FAILURE(RunUntilTriggered());
    UI_Object2D* overlay = myExit->GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetName(), "levelexit_fadeout_image");
    EXPECT_EQ(UIManager::Of(myLevel)->GetVisual("levelexit_fadeout_image"), overlay);
    EXPECT_EQ(overlay->GetSprite()->GetLayer(), 100);
    EXPECT_TRUE(overlay->IsVisible());

    // 1 s after the first fading frame: alpha 0.5, the picture half black.
    while (myExit->GetElapsed() < 1.0f - 1e-4f)
        Frame();
    // Half of the 2 s duration gives the overlay's tint an alpha of 0.5.
    EXPECT_NEAR(overlay->GetSprite()->GetVertex().myTint.w, 0.5f, 1e-4f);
    const std::uint32_t half = DrawUI();
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(Channel(half, channel), 128, 3) << "channel " << channel;

    Touch("SecondBall"); // a second touch changes nothing
    // Checked before each frame, so any push of the next scene before IsDone fails the test.
    for (int i = 0; i < 200 && !myExit->IsDone(); ++i)
    {
        ASSERT_EQ(ourNextScenePushes, 0) << "not before the fade's end";
        Frame();
    }
    // The first frame past 2 s asked for the change.
    EXPECT_TRUE(myExit->IsDone());
    EXPECT_GT(myExit->GetElapsed(), 2.0f);
    EXPECT_LE(myExit->GetElapsed(), 2.0f + FrameTime + 1e-4f);
    EXPECT_EQ(ourNextScenePushes, 1);
    EXPECT_FALSE(overlay->IsVisible());
    Frame(); // the stack changes: the level goes, the next scene comes
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_NE(myScenes.GetScene(0), myLevel);
    // Ten more frames confirm that the request is made only once.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(ourNextScenePushes, 1);
    EXPECT_EQ(myLog.Count("[  ERROR  ]"), 0u) << myLog.Text();
}

TEST_F(LevelExitWithoutBlackTest, WithoutTheBlackMaterialTheFadeLogsAndKeepsItsTiming)
{
    Touch();
    ASSERT_NO_FATAL_FAILURE(RunUntilTriggered());
    // The missing material is reported once by the time the fade has begun.
    EXPECT_EQ(myLog.Count("Failed to load material for screen blackout! Material: 'M_Screen_Black'"), 1u);
    // Capped at 5 s of elapsed time so a stalled fade ends the loop instead of hanging the test.
    while (!myExit->IsDone() && myExit->GetElapsed() < 5.0f)
        Frame();
    EXPECT_GT(myExit->GetElapsed(), 2.0f);
    EXPECT_LE(myExit->GetElapsed(), 2.0f + FrameTime + 1e-4f);
    EXPECT_EQ(ourNextScenePushes, 1);
}

TEST_F(LevelExitTest, AnUnknownSceneNameKeepsTheLevel)
{
    myExit->SetSceneName("NoSuchScene");
    Touch();
    ASSERT_NO_FATAL_FAILURE(RunUntilTriggered());
    while (!myExit->IsDone() && myExit->GetElapsed() < 5.0f)
        Frame();
    EXPECT_TRUE(myExit->IsDone());
    // The exit still finishes and hides its overlay; the failure names the exit's object and the
    // unknown scene.
    EXPECT_TRUE(myLog.Contains("Failed to leave the level through 'LevelExit'! No scene is named 'NoSuchScene'."));
    EXPECT_FALSE(myExit->GetOverlay()->IsVisible());
    // A push would be applied by this frame; the stack still holds only the level.
    Frame();
    ASSERT_EQ(myScenes.GetStackSize(), 1u);
    EXPECT_EQ(myScenes.GetScene(0), myLevel);
}

TEST_F(LevelExitTest, AnExitWithoutAPhysicsActorWarnsAndNeverTriggers)
{
    // A second exit beside the one from SetUp, without a body or collider of its own.
    GameObject* bare = myLevel->GetGameObjectManager()->CreateGameObject("BareExit");
    auto* exit = bare->AddComponent<LevelExitComponent>();
    exit->SetSceneName("NextScene");
    Touch();
    for (int i = 0; i < 20; ++i)
        Frame();
    // Over 20 frames the missing actor is warned about only once.
    EXPECT_EQ(myLog.Count("[LevelExitComponent]: Failed to find PhysicsActorComponent!"), 1u);
    EXPECT_FALSE(exit->IsTriggered());
}
