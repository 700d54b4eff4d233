#include "InterfaceReadBack.h"
#include "LevelTestSupport.h"

#include "assets/LevelData.h"
#include "game/Level1LoadingScene.h"
#include "game/LevelScene.h"
#include "game/LoadingScene.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/Sprite2D.h"
#include "scene/GameObjectManager.h"
#include "ui/UI_Button.h"
#include "ui/UI_Object2D.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace
{
using LevelTest::Frame;
using LevelTest::WaitUntil;

// Builds wait for the test to open the gate, so a test decides when a level is ready.
struct Gate
{
    std::mutex myMutex;
    std::condition_variable myCondition;
    bool myIsOpen = false;

    void Open()
    {
        {
            std::lock_guard lock(myMutex);
            myIsOpen = true;
        }
        myCondition.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(myMutex);
        myCondition.wait(lock, [this] { return myIsOpen; });
    }
};
Gate* ourGate = nullptr;
std::mutex ourDeathMutex;
std::thread::id ourDeathThread;
int ourDeaths = 0;

// A built scene that notes the thread it died on.
class BuiltScene : public Scene
{
public:
    BuiltScene() : Scene(false) { SetName("Built"); }
    ~BuiltScene() override
    {
        std::lock_guard lock(ourDeathMutex);
        ourDeathThread = std::this_thread::get_id();
        ++ourDeaths;
    }
};

Scene* CreateGated()
{
    ourGate->Wait();
    return new BuiltScene();
}

constexpr int BigLevelObjects = 2000;

// A level of plain objects, populated as a loading scene's level is: on the worker, with
// progress events on the way. Halfway it waits at the gate, so the test sees the build mid-way.
class BigLevel : public LevelScene
{
public:
    BigLevel()
    {
        SetName("BigLevel");
        LevelData level;
        level.Name = "Big";
        level.Objects.resize(BigLevelObjects);
        for (int i = 0; i < BigLevelObjects; ++i)
            level.Objects[static_cast<std::size_t>(i)].Name = "Object" + std::to_string(i);
        int count = 0;
        Populate(level, &WaitHalfway, &count);
    }

private:
    static bool WaitHalfway(GameObject*, void* aCount)
    {
        if (++*static_cast<int*>(aCount) == BigLevelObjects / 2)
            ourGate->Wait();
        return false;
    }
};
Scene* CreateBigLevel()
{
    return new BigLevel();
}

template <const char* Name>
class LoadingOf : public LoadingScene
{
public:
    void OnPushed() override
    {
        LoadingScene::OnPushed();
        LoadScene(Name);
    }
};
constexpr char GatedName[] = "Gated";
constexpr char UnknownName[] = "NoSuchScene";
constexpr char BigName[] = "BigLevel";

class LoadingSceneTest : public LevelTest::Fixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        ourGate = &myGate;
        ourDeaths = 0;
        ourDeathThread = {};
        myScenes->RegisterScene(GatedName, &CreateGated);
        myScenes->RegisterScene(BigName, &CreateBigLevel);
        LevelPopulator::Install();
    }
    void TearDown() override
    {
        myGate.Open();
        Fixture::TearDown();
        Scene::SetLevelPopulator(nullptr);
        ourGate = nullptr;
    }
    // The worker is done with the build (or it gave up) once its task is ready.
    static void WaitForBuild(const LoadingScene& aLoading)
    {
        ASSERT_TRUE(WaitUntil([&] { return aLoading.IsBuildReady(); }));
    }
    static void PostProgress(float aFraction)
    {
        CommonUtilities::StringId id;
        id.myHash = Scene::EventPopulateProgressId;
        CommonUtilities::TGlobalEventManager::Get()->QueueEvent(id, std::any(Scene::EventPopulateProgress{aFraction}));
    }
    static const SpriteVertex& Bar(const LoadingScene& aLoading)
    {
        return aLoading.GetProgressBar()->GetSprite()->GetVertex();
    }

    Gate myGate;
};

TEST_F(LoadingSceneTest, ProgressFillsTheBarFromItsLeftAndTheLastEventOfAFrameWins)
{
    auto* loading = PushAndStep(std::make_unique<LoadingOf<GatedName>>());
    ASSERT_NE(loading->GetProgressBar(), nullptr);
    ASSERT_NE(loading->GetSpinner(), nullptr);
    EXPECT_EQ(loading->GetGameObjectManager()->FindGameObjectWithTag("Camera"), nullptr)
        << "the camera is an object named so, not tagged";
    const float fullWidth = loading->GetBarFullWidth();
    const float fullHeight = loading->GetBarFullHeight();
    ASSERT_GT(fullWidth, 0.0f);
    EXPECT_FLOAT_EQ(Bar(*loading).myTextureRectMax.x, 0.0f);

    PostProgress(0.25f);
    Step();
    Step();
    EXPECT_FLOAT_EQ(Bar(*loading).myTextureRectMin.x, 0.0f);
    EXPECT_FLOAT_EQ(Bar(*loading).myTextureRectMax.x, 0.25f);
    EXPECT_FLOAT_EQ(Bar(*loading).myTextureRectMax.y, 1.0f);
    EXPECT_FLOAT_EQ(Bar(*loading).mySize.x, 0.25f * fullWidth);
    EXPECT_FLOAT_EQ(Bar(*loading).mySize.y, fullHeight);

    PostProgress(1.4f);
    Steps(2);
    EXPECT_FLOAT_EQ(Bar(*loading).myTextureRectMax.x, 1.0f);
    EXPECT_FLOAT_EQ(Bar(*loading).mySize.x, std::min(1.4f * fullWidth, 1.0f));

    PostProgress(0.9f);
    PostProgress(0.1f);
    PostProgress(0.5f);
    Steps(2);
    EXPECT_FLOAT_EQ(Bar(*loading).myTextureRectMax.x, 0.5f);

    // One radian a second, wrapped below a full turn.
    const float before = loading->GetSpinner()->GetSprite()->GetVertex().myRotation;
    for (int i = 0; i < 400; ++i)
        Step(Frame);
    float expected = before;
    for (int i = 0; i < 400; ++i)
        expected = std::fmod(expected + Frame, 6.2831855f);
    EXPECT_NEAR(loading->GetSpinner()->GetSprite()->GetVertex().myRotation, expected, 1e-4f);
    EXPECT_EQ(Top(), loading) << "the build is still waiting";
}

TEST_F(LoadingSceneTest, TheBarGrowsFromTheFramesLeftWithNoSliverBeforeTheFirstEventAndTheSpinnerTurns)
{
    auto* loading = PushAndStep(std::make_unique<LoadingOf<GatedName>>());
    UIManager& ui = *UIManager::Of(loading);
    ASSERT_NE(ui.GetVisual("Progress_Bar_Frame"), nullptr);
    const CommonUtilities::Vector4<float> frame = ui.GetVisual("Progress_Bar_Frame")->GetScreenRect();
    // The fill's run along the bar's middle row, inside the frame's edge: its first pixel and its
    // length (-1 and 0 when nothing of it shows).
    const auto fill = [&frame](const PixelImage& anImage) {
        const int row = static_cast<int>((frame.y + frame.w) * 0.5f);
        int first = -1, length = 0, runs = 0;
        bool inside = false;
        for (int x = static_cast<int>(frame.x) + 2; x < static_cast<int>(frame.z) - 2; ++x)
        {
            const bool filled = InterfaceReadBack::At(anImage, x, row).myG > 100;
            if (filled && !inside)
                ++runs;
            if (filled && first < 0)
                first = x;
            length += filled ? 1 : 0;
            inside = filled;
        }
        EXPECT_LE(runs, 1) << "the fill shows in one piece";
        return std::pair<int, int>{first, length};
    };
    // The layout puts the bar's left edge 8 of 1920 reference pixels inside the frame's, 800 long.
    const float left = frame.x + 8.0f * LevelTest::Width / 1920.0f;
    const float full = 800.0f * LevelTest::Width / 1920.0f;

    const PixelImage empty = InterfaceReadBack::Draw(myRenderData);
    EXPECT_EQ(fill(empty).second, 0) << "nothing of the bar before the first progress";
    EXPECT_GT(InterfaceReadBack::BrightPixels(empty, frame, 0.0f), 100) << "the frame is drawn";
    for (float progress : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(progress);
        PostProgress(progress);
        // Delivered at the first frame's end, applied in the second's own update, after the
        // interface was submitted: drawn from the third.
        Steps(3);
        const auto [first, length] = fill(InterfaceReadBack::Draw(myRenderData));
        if (progress == 0.0f)
        {
            EXPECT_EQ(length, 0);
            continue;
        }
        EXPECT_NEAR(first, left, 1.5f) << "the left edge stays where the frame's inner edge is";
        EXPECT_NEAR(length, progress * full, 2.5f);
        EXPECT_LT(first + length, frame.z);
    }

    // Half a second apart the spinner's picture has turned: its dots are not where they were.
    ASSERT_NE(loading->GetSpinner(), nullptr);
    const CommonUtilities::Vector4<float> spinner = loading->GetSpinner()->GetScreenRect();
    const PixelImage before = InterfaceReadBack::Draw(myRenderData);
    Step(0.5f);
    Step();
    const PixelImage after = InterfaceReadBack::Draw(myRenderData);
    EXPECT_GT(InterfaceReadBack::DifferingPixels(before, after, spinner, 40), 40);
    EXPECT_EQ(InterfaceReadBack::DifferingPixels(before, after, frame, 2), 0) << "only the spinner moved";
}

TEST_F(LoadingSceneTest, ReadyBuildIsHandedOverOnceTheScreenWasDrawnWithIt)
{
    myScenes->Push(std::make_unique<Scene>(false));
    auto* loading = PushAndStep(std::make_unique<LoadingOf<GatedName>>());
    myGate.Open();
    ASSERT_NO_FATAL_FAILURE(WaitForBuild(*loading));
    Step(); // seen ready: the progress posted just before arrives at this frame's end
    EXPECT_EQ(Top(), loading);
    EXPECT_EQ(myScenes->GetQueuedPushCount(), 0u);
    Step(); // no progress came: the loading scene takes the level and schedules its own pop
    EXPECT_EQ(Top(), loading);
    EXPECT_EQ(myScenes->GetQueuedPushCount(), 1u);
    Step();
    ASSERT_EQ(myScenes->GetStackSize(), 2u);
    EXPECT_EQ(Top()->GetName(), "Built");
    EXPECT_EQ(ourDeaths, 0);
}

TEST_F(LoadingSceneTest, UnknownOrNeverStartedBuildLeavesWithoutPushing)
{
    Scene* below = myScenes->Push(std::make_unique<Scene>(false));
    auto* unknown = PushAndStep(std::make_unique<LoadingOf<UnknownName>>());
    ASSERT_NO_FATAL_FAILURE(WaitForBuild(*unknown));
    Steps(3);
    ASSERT_EQ(myScenes->GetStackSize(), 1u);
    EXPECT_EQ(Top(), below);

    PushAndStep(std::make_unique<LoadingScene>());
    Step();
    ASSERT_EQ(myScenes->GetStackSize(), 1u);
    EXPECT_EQ(Top(), below);
}

TEST_F(LoadingSceneTest, CoveredLoadingSceneHandsOverAtItsFirstUncoveredUpdate)
{
    auto* loading = PushAndStep(std::make_unique<LoadingOf<GatedName>>());
    Scene* cover = myScenes->Push(std::make_unique<Scene>(false));
    Step();
    myGate.Open();
    ASSERT_NO_FATAL_FAILURE(WaitForBuild(*loading));
    Steps(5);
    ASSERT_EQ(myScenes->GetStackSize(), 2u);
    EXPECT_EQ(Top(), cover) << "the covered loading scene does not update";
    myScenes->Pop();
    Step(); // the cover leaves; the loading scene updates and hands over
    Step();
    ASSERT_EQ(myScenes->GetStackSize(), 1u);
    EXPECT_EQ(Top()->GetName(), "Built");
}

TEST_F(LoadingSceneTest, LevelOfALoadingSceneThatWentAwayDiesOnTheMainThread)
{
    PushAndStep(std::make_unique<LoadingOf<GatedName>>());
    CommonUtilities::TGlobalEventManager::Get()->QueueEvent(SceneManager::EventExitGame);
    Steps(3); // delivered, handled at the frame's end, popped at the next frame's start
    EXPECT_EQ(myScenes->GetStackSize(), 0u);
    EXPECT_EQ(myScenes->GetUnclaimedBuildCount(), 1u);
    myGate.Open();
    WaitUntil([&] { return myScenes->GetUnclaimedBuildCount() == 0; }, [&] { myScenes->Update(Frame); });
    EXPECT_EQ(myScenes->GetUnclaimedBuildCount(), 0u);
    EXPECT_EQ(ourDeaths, 1);
    EXPECT_EQ(ourDeathThread, std::this_thread::get_id());
}

TEST_F(LoadingSceneTest, ManagerGoingAwayWaitsForTheUnclaimedLevelAndDeletesItItself)
{
    PushAndStep(std::make_unique<LoadingOf<GatedName>>());
    myScenes->PopAll();
    Step();
    ASSERT_EQ(myScenes->GetUnclaimedBuildCount(), 1u);
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        myGate.Open();
    });
    myScenes.reset();
    opener.join();
    EXPECT_EQ(ourDeaths, 1);
    EXPECT_EQ(ourDeathThread, std::this_thread::get_id());
    myScenes = std::make_unique<SceneManager>();
    EngineTestAccess::SetSceneManager(myEngine.Get(), myScenes.get());
}

TEST_F(LoadingSceneTest, BigLevelBuildsBehindTheLoadingSceneWhileFramesRun)
{
    auto* loading = PushAndStep(std::make_unique<LoadingOf<BigName>>());
    // The worker holds halfway while the main thread runs frames and the bar follows it.
    float shown = 0.0f;
    WaitUntil([&] { return shown > 0.3f && shown < 0.7f; },
              [&] {
                  Step();
                  shown = Bar(*loading).myTextureRectMax.x;
              });
    EXPECT_GT(shown, 0.3f);
    EXPECT_LT(shown, 0.7f);
    EXPECT_EQ(Top(), loading);
    EXPECT_FALSE(loading->IsBuildReady());
    myGate.Open();
    ASSERT_NO_FATAL_FAILURE(WaitForBuild(*loading));
    // The second half's progress arrives after the build is seen ready; the bar shows its last
    // event (the whole level) before the level takes over.
    float lastShown = shown;
    for (int step = 0; step < 10 && Top() == loading; ++step)
    {
        lastShown = Bar(*loading).myTextureRectMax.x;
        Step();
    }
    EXPECT_FLOAT_EQ(lastShown, 1.0f);
    ASSERT_EQ(myScenes->GetStackSize(), 1u);
    EXPECT_EQ(Top()->GetName(), "BigLevel");
    // Every object, the nav-mesh holder too.
    EXPECT_EQ(Top()->GetGameObjectManager()->GetGameObjects().size(), static_cast<std::size_t>(BigLevelObjects) + 1u);
}
} // namespace
