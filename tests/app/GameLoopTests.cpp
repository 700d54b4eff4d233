// The game started and run in-process: window settings, the loop's ends, the option mirror.

#include "GameTestSupport.h"

#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "engine/GameOptions.h"
#include "engine/VimoWindow.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/GameLogCategories.h"
#include "game/VideoScene.h"
#include "graphics/GraphicsEngine.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphTypeRecord.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

using namespace AppTest;
using TestSupport::LogCapture;

namespace
{
// Reads the bounds of the display the window is on and expects the window's top-left corner to sit
// at half the spare room on each axis, with integer division. For example, on a 1920 × 1080
// display at 0, 0, a 1280 × 720 window must be at 320, 180.
void ExpectCentred(SDL_Window* aWindow)
{
    SDL_Rect bounds{};
    // ASSERT inside a void helper returns only from this helper, so the calling test goes on with
    // its remaining checks.
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(aWindow), &bounds), 0) << SDL_GetError();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(aWindow, &x, &y);
    SDL_GetWindowSize(aWindow, &width, &height);
    EXPECT_EQ(x, bounds.x + (bounds.w - width) / 2);
    EXPECT_EQ(y, bounds.y + (bounds.h - height) / 2);
}

// Valid only between a successful start and shutdown, since the engine pointer is dereferenced
// without a check.
SceneManager& Scenes()
{
    return *Engine::Get()->GetSceneManager();
}
} // namespace

class GameStartUp : public GameTest
{
};

// An empty section makes SettingsJson leave out the "Window" key entirely, so every window value
// here comes from the game's defaults.
TEST_F(GameStartUp, NoWindowSettingsGiveA1280x720WindowNamedDrennickTolvaneWindowedAndCentred)
{
    ASSERT_TRUE(StartGame(""));
    const std::shared_ptr<VimoWindow>& window = Game::Get()->GetWindow();
    EXPECT_EQ(window->GetSize(), (CommonUtilities::Vector2<int>{1280, 720}));
    EXPECT_EQ(window->GetWindowMode(), 0);
    EXPECT_STREQ(SDL_GetWindowTitle(window->GetSDLWindow()), "Drennick_Tolvane");
    ExpectCentred(window->GetSDLWindow());
    EXPECT_FALSE(Game::Get()->IsFullscreen());
}

// A comment in the window section is read as the asset root's reader reads it (before, the window
// fell back to 1280 x 720 without a word).
TEST_F(GameStartUp, SizeAndTitleFromSettingsCommentsAndAll)
{
    // The section carries a block comment and a line comment inside its JSON, so the reader has to
    // skip both. The renderer's resolution must then follow the window size read.
    ASSERT_TRUE(StartGame(R"({ /* a test window */ "StartInFullscreen": false, "Title": "Vimo Test",
    "DefaultSize": [800, 600] // pixels
  })"));
    const std::shared_ptr<VimoWindow>& window = Game::Get()->GetWindow();
    EXPECT_EQ(window->GetSize(), (CommonUtilities::Vector2<int>{800, 600}));
    EXPECT_EQ(window->GetWindowMode(), 0);
    EXPECT_STREQ(SDL_GetWindowTitle(window->GetSDLWindow()), "Vimo Test");
    EXPECT_EQ(GraphicsEngine::Get()->GetResolution(), (CommonUtilities::Vector2<unsigned>{800, 600}));
}

// A window section that cannot be read ends the start-up in one sentence naming its place, before
// anything starts (before, a warning and a 1280 x 720 window); a start after it works as ever.
TEST_F(GameStartUp, AWindowValueOfTheWrongTypeOrSizeEndsStartUpNamingItsPlace)
{
    // The expected message names the settings file by its full path in the temporary run folder,
    // followed by a line and column in that file.
    const std::string settings = (myFolder.Path() / "Settings.json").string();
    const struct
    {
        const char* mySection;
        const char* myWhat;
    } cases[] = {
        {R"({ "DefaultSize": [60000, 60000] })", "2:15': \"Window\"/\"DefaultSize\": the width is 60000, not a whole "
                                                 "number from 4 (the smallest side the renderer opens) to 8192."},
        {R"({ "Title": "T", "DefaultSize": [320, 2147483648] })",
         "2:29': \"Window\"/\"DefaultSize\": the height is 2147483648, not a whole number from 4 (the smallest side "
         "the renderer opens) to 8192."},
        {R"({ "StartInFullscreen": 1 })", "2:15': \"Window\"/\"StartInFullscreen\" is a number, not true or false."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mySection);
        LogCapture log;
        // StartGame has to throw a std::runtime_error. A normal return of either value records a
        // failure. Any other exception type leaves the test uncaught.
        try
        {
            StartGame(c.mySection);
            ADD_FAILURE() << "the game started";
        }
        catch (const std::runtime_error& anError)
        {
            EXPECT_EQ(std::string(anError.what()), "Unable to open the game window! '" + settings + ":" + c.myWhat);
        }
        // A rejected window section writes nothing to the log. It also leaves none of the four
        // singletons behind, so the next case starts from nothing.
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(Game::Get(), nullptr);
        EXPECT_EQ(Engine::Get(), nullptr);
        EXPECT_EQ(GraphicsEngine::Get(), nullptr);
        EXPECT_EQ(AssetRegistry::Get(), nullptr);
    }
    // After three failed starts, a default start still opens its 320 × 180 window.
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Game::Get()->GetWindow()->GetSize(), (CommonUtilities::Vector2<int>{320, 180}));
}

TEST_F(GameStartUp, TheSingletonsLiveExactlyBetweenInitializeAndShutdown)
{
    EXPECT_EQ(Game::Get(), nullptr);
    EXPECT_EQ(Engine::Get(), nullptr);
    ASSERT_TRUE(StartGame());
    ASSERT_NE(Game::Get(), nullptr);
    ASSERT_NE(Engine::Get(), nullptr);
    // Readers below the application get a pointer to the game's own options record, so changes
    // made through the game are seen there too.
    EXPECT_EQ(Engine::GetGameOptions(), &Game::Get()->GetOptions());
    EXPECT_NE(Engine::Get()->GetWindow(), nullptr);
    EXPECT_EQ(Engine::Get()->GetWindow(), Game::Get()->GetWindow());

    // The splash is queued after the main menu, so it is on top.
    ASSERT_EQ(Scenes().GetQueuedPushCount(), 2u);

    LogCapture log;
    // The second Initialize fails and logs an error while the first game keeps running; the checks
    // after it still read that game's options.
    EXPECT_FALSE(Game::Initialize(nullptr, 0));
    EXPECT_TRUE(log.Contains("Failed to initialize Game! Game was already initialized.")) << log.Text();

    const GameOptions& options = Game::Get()->GetOptions();
    EXPECT_TRUE(options.myCameraShake);
    EXPECT_FALSE(options.myFullscreen);
    // The option mirror is expected to agree with the graphics engine's vsync mode, whichever way
    // it starts.
    EXPECT_EQ(options.myVSync, GraphicsEngine::Get()->myVSyncMode != 0);
    EXPECT_FLOAT_EQ(options.myCameraSensitivity, 1.0f);

    // The first Shutdown clears every singleton. The second returns false and is caught by the
    // capture opened above.
    EXPECT_TRUE(Game::Shutdown());
    EXPECT_EQ(Game::Get(), nullptr);
    EXPECT_EQ(Engine::Get(), nullptr);
    EXPECT_EQ(EngineState::Get(), nullptr);
    EXPECT_EQ(GraphicsEngine::Get(), nullptr);
    EXPECT_FALSE(Game::Shutdown());
    EXPECT_TRUE(log.Contains("Failed to shutdown Game! Game was uninitialized or already shutdown.")) << log.Text();
}

// Checks the name SDL is given and the metadata record the game keeps.
TEST_F(GameStartUp, TheApplicationDescribesItselfToSdl)
{
    ASSERT_TRUE(StartGame());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_APP_NAME), "Drennick_Tolvane");
    const Game::AppMetadata& metadata = Game::GetAppMetadata();
    EXPECT_EQ(metadata.myName, "Drennick_Tolvane");
    EXPECT_EQ(metadata.myType, "game");
    EXPECT_FALSE(metadata.myIdentifier.empty());
    // "Mmm dd yyyy"
    ASSERT_EQ(metadata.myVersion.size(), 11u);
    // The version has to start with one of the twelve three-letter month abbreviations.
    EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(metadata.myVersion.substr(0, 3)),
              std::string::npos);
    // Index 4 is the first character of the day, so the day must not be padded with a space.
    EXPECT_NE(metadata.myVersion[4], ' ');
}

TEST_F(GameStartUp, WithoutTheMainMenuLevelStartUpFailsNamingItAndLeavesNothingRunning)
{
    // With the main menu level left out of the mirror, Initialize returns false instead of
    // throwing. It logs the named failure exactly once.
    WriteSettings(SmallWindow(), MirrorAssetsWithout({"UE_MainMenu_Level.bl"}));
    LogCapture log;
    EXPECT_FALSE(Game::Initialize(nullptr, 0)) << "a run without its first scene is a failed start, not a game played";
    EXPECT_EQ(log.Count("[Game] Failed to load the Main Menu Level 'UE_MainMenu_Level'!"), 1u) << log.Text();
    EXPECT_EQ(Game::Get(), nullptr);
    EXPECT_EQ(Engine::Get(), nullptr);
    EXPECT_EQ(GraphicsEngine::Get(), nullptr);
    // A start after it works as ever.
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Scenes().GetQueuedPushCount(), 2u);
}

// The asset tree of a game run before the content step: one sentence naming the missing folder and
// the command that makes it, before anything is loaded (before, an error for every default texture,
// model and sound event), and nothing left running; a start after it works as ever.
TEST_F(GameStartUp, ContentNeverMadeEndsStartUpInOneSentenceBeforeAnythingLoads)
{
    // Builds a tree of links to each top-level entry of the repository assets except "Generated".
    // Linked folders bring their whole subtrees along.
    const std::filesystem::path tree = myFolder.Path() / "Assets";
    std::filesystem::create_directories(tree);
    for (const auto& entry : std::filesystem::directory_iterator(RepositoryAssets()))
    {
        if (entry.path().filename() != "Generated")
            std::filesystem::create_symlink(entry.path(), tree / entry.path().filename());
    }
    WriteSettings(SmallWindow(), tree);
    LogCapture log;
    try
    {
        Game::Initialize(nullptr, 0);
        ADD_FAILURE() << "the game started without its content";
    }
    catch (const std::runtime_error& anError)
    {
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the text. The rest of the build command is not compared.
        EXPECT_EQ(std::string(anError.what())
                      .rfind("The game's generated content was never made: '" + (tree / "Generated").string() +
                                 "' does not exist. Make it with: cmake --build ",
                             0),
                  0u)
            << anError.what();
    }
    // No ERROR or FATAL line means the stop came before any asset was tried.
    EXPECT_EQ(log.Count("[  ERROR  ]") + log.Count("[  FATAL  ]"), 0u) << log.Text();
    EXPECT_EQ(Game::Get(), nullptr);
    EXPECT_EQ(Engine::Get(), nullptr);
    EXPECT_EQ(GraphicsEngine::Get(), nullptr);
    EXPECT_EQ(AssetRegistry::Get(), nullptr);
    ASSERT_TRUE(StartGame());
}

TEST_F(GameStartUp, AVideoDriverWithoutCursorsIsOneWarningNotAFailedAsset)
{
    LogCapture log;
    ASSERT_TRUE(StartGame());
    // The expected warning depends on the driver SDL actually chose.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const std::string warning = "[Game] The video driver '" + driver +
                                "' has no cursors; the game's cursor 'CUR_DrennickTolvane_3_2' is not set.";
    // The tests run on the offscreen driver, which has none; a desktop's driver sets the cursor.
    EXPECT_EQ(log.Count(warning), driver == "offscreen" ? 1u : 0u) << log.Text();
    // A total of one mention of the cursor's name means the warning is the only line that names
    // it.
    EXPECT_EQ(log.Count("CUR_DrennickTolvane_3_2"), driver == "offscreen" ? 1u : 0u) << log.Text();
    EXPECT_FALSE(log.Contains("Failed to create Cursor")) << log.Text();
    EXPECT_FALSE(log.Contains("Failed to SetCursor")) << log.Text();
    // This also counts "[  ERROR  ]" lines, because the bare word is searched as a substring.
    EXPECT_EQ(log.Count("ERROR"), 0u) << log.Text();
}

class GameLoop : public GameTest
{
};

// The quit pushed in frame 3 ends the run there, long before the script's own quit at frame 100.
// RunFrames therefore reports 3 frames.
TEST_F(GameLoop, AQuitAmidAFramesEventsCompletesThatFrame)
{
    ASSERT_TRUE(StartGame());
    FrameScript script;
    script.myLastFrame = 100;
    script.myBefore = [](std::uint64_t aFrame) {
        if (aFrame == 3)
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            // After the quit: still handled, and the frame still renders (F6 is read by the render).
            PushKey("F6", true);
        }
    };
    EXPECT_EQ(RunFrames(script), 3u);
    // Seeing Albedo proves that the F6 key-down pushed after the quit was still handled and
    // rendered.
    EXPECT_EQ(GraphicsEngine::Get()->myDebugRenderPass, GraphicsEngine::DebugRenderPass::Albedo);
}

TEST_F(GameLoop, AnEmptySceneStackRendersOnceMoreAndEndsTheRun)
{
    ASSERT_TRUE(StartGame());
    FrameScript script;
    script.myLastFrame = 100;
    // Only the last frame may render: the debug key shows whether it did.
    script.myRender = [](std::uint64_t) { return false; };
    std::uint64_t emptied = 0;
    // EXIT_GAME goes out in frame 2. From frame 3 on, F6 alternates: it is down in odd frames and
    // up in even ones. So the debug pass tells the parity of whichever frame rendered.
    script.myBefore = [&](std::uint64_t aFrame) {
        if (aFrame == 2)
            PostGlobal("EXIT_GAME");
        if (aFrame >= 3)
            PushKey("F6", aFrame % 2 == 1);
    };
    script.myAfter = [&](std::uint64_t aFrame) {
        // Records the first frame after which the scene stack is empty.
        if (emptied == 0 && Scenes().GetStackSize() == 0)
            emptied = aFrame;
    };
    const std::uint64_t frames = RunFrames(script);
    EXPECT_LT(frames, 10u);
    // The run ends in the very frame in which the stack emptied.
    EXPECT_EQ(emptied, frames);
    // The one render, of the last frame, saw F6 go down only if that frame is odd; either way no
    // frame before it rendered.
    EXPECT_EQ(static_cast<int>(GraphicsEngine::Get()->myDebugRenderPass), frames % 2 == 1 ? 1 : 0);
}

TEST_F(GameLoop, TwoFullscreenTogglesInOneFrameLeaveMirrorAndWindowWhereTheyWere)
{
    ASSERT_TRUE(StartGame());
    FrameScript script;
    script.myLastFrame = 4;
    script.myBefore = [](std::uint64_t aFrame) {
        if (aFrame == 1)
        {
            // The two toggles posted in the same frame must cancel out, leaving the window and the
            // mirror unchanged.
            PostGlobal("TOGGLE_FULLSCREEN");
            PostGlobal("TOGGLE_FULLSCREEN");
        }
    };
    // The splash video would hold the engine's option events back: leave it first.
    Scenes().Update(0.0f);
    // The update runs before the pop so that the pop acts on the start-up's scenes. The splash,
    // queued last, is the scene on top.
    Scenes().Pop();
    RunFrames(script);
    EXPECT_FALSE(Game::Get()->IsFullscreen());
    EXPECT_EQ(Game::Get()->GetWindow()->GetWindowMode(), 0);
}

TEST_F(GameLoop, OptionEventsMoveTheMirrorsAndABadSensitivityPayloadIsOnlyReported)
{
    ASSERT_TRUE(StartGame());
    FrameScript script;
    script.myLastFrame = 5;
    script.myBefore = [](std::uint64_t aFrame) {
        if (aFrame == 1)
        {
            // From the defaults checked in the start-up test, shake goes from on to off and
            // sensitivity from 1 to 2.5. The vsync toggle is expected to end on.
            PostGlobal("TOGGLE_CAMERA_SHAKE");
            PostGlobal("TOGGLE_VSYNC");
            PostGlobal("CHANGE_CAM_SENSITIVITY", 2.5f);
        }
        if (aFrame == 3)
            PostGlobal("CHANGE_CAM_SENSITIVITY", std::string("fast"));
    };
    LogCapture log;
    EXPECT_EQ(RunFrames(script), 5u);
    EXPECT_FALSE(Game::Get()->GetCameraShake());
    EXPECT_TRUE(Game::Get()->IsVSync());
    EXPECT_FLOAT_EQ(Game::Get()->GetCameraSensitivity(), 2.5f);
    EXPECT_TRUE(log.Contains("CHANGE_CAM_SENSITIVITY without a float payload ignored")) << log.Text();
    // Readers below the application see the same record.
    EXPECT_FLOAT_EQ(Engine::GetGameOptions()->myCameraSensitivity, 2.5f);
}

TEST_F(GameLoop, WithoutTheSplashVideoTheMainMenuComesFirst)
{
    // Without the video file, the splash scene still gets pushed but leaves at its first update.
    const std::filesystem::path assets = MirrorAssetsWithout({"VID_SplashScreen.mp4"});
    WriteSettings(SmallWindow(), assets);
    ASSERT_TRUE(Game::Initialize(nullptr, 0));
    FrameScript script;
    script.myLastFrame = 3;
    std::vector<std::string> tops;
    script.myAfter = [&](std::uint64_t) {
        const Scene* top = Scenes().GetCurrentScene();
        tops.push_back(top ? typeid(*top).name() : "none");
    };
    RunFrames(script);
    ASSERT_EQ(tops.size(), 3u);
    // The video scene pops itself at its first update; the menu is shown from the first frame on.
    EXPECT_EQ(Scenes().GetStackSize(), 1u);
    EXPECT_EQ(dynamic_cast<VideoScene*>(Scenes().GetScene(0)), nullptr);
    // From frame 2 on, the top scene no longer changes, and it is never the video scene.
    EXPECT_EQ(tops[1], tops[2]);
    EXPECT_EQ(tops[2].find("VideoScene"), std::string::npos);
}

TEST_F(GameLoop, ShutdownDuringAPoolBuildLetsTheBuildEndBeforeAnySceneGoes)
{
    ASSERT_TRUE(StartGame());
    // The counters are static because the local scene class's destructor and the captureless
    // factory cannot reach the test's locals. They are reset here because statics outlive a single
    // run of the test.
    static std::atomic<bool> ourBuildEnded{false};
    static std::atomic<int> ourScenesGoneBeforeTheBuild{0};
    ourBuildEnded = false;
    ourScenesGoneBeforeTheBuild = 0;
    struct WatchingScene : Scene
    {
        WatchingScene() : Scene(false) {}
        ~WatchingScene() override
        {
            if (!ourBuildEnded.load())
                ++ourScenesGoneBeforeTheBuild;
        }
    };
    // One watching scene already sits on the stack when shutdown begins. The update lets the stack
    // take it in before the async push.
    Scenes().Push(std::make_unique<WatchingScene>());
    // The factory sleeps 300 ms before marking the build ended. Any scene destroyed before that
    // mark is counted.
    Scenes().RegisterScene("SlowBuild", []() -> Scene* {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ourBuildEnded = true;
        return new WatchingScene();
    });
    Scenes().Update(0.0f);
    Scenes().PushAsync(*Engine::Get()->GetThreadPool(), "SlowBuild");
    // Shutdown must wait for the pool's build to finish before it destroys any scene, so the
    // counter stays 0.
    EXPECT_TRUE(Game::Shutdown());
    EXPECT_TRUE(ourBuildEnded.load());
    EXPECT_EQ(ourScenesGoneBeforeTheBuild.load(), 0);
}

TEST_F(GameStartUp, TheGameScriptTypesFollowTheSchemasOwnOnceEvenOverTwoStartUps)
{
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(StartGame());
        const ScriptGraphSchema& schema = ScriptGraphSchema::Get(false);
        // The fixed total of 123 is what would catch a second registration in the second round.
        // The tail checks below only fix the order of the game's own entries at the end.
        EXPECT_EQ(schema.GetNodeClasses(typeid(ScriptGraphSchema)).size(), 123u);
        const char* pinTypes[] = {"WaypointType", "EntityStateType", "FocusType", "EasingType"};
        const std::size_t pinCount = schema.GetPinTypeCount();
        // The game's four pin types are expected to be the last four in the schema, in this order.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(schema.GetPinTypeAt(pinCount - 4 + i).myDisplayName, pinTypes[i]);
        const char* classes[] = {"SGNode_SetLeverState",        "SGNode_ResetMovingPlatform", "SGNode_ResetLever",
                                 "SGNode_ResetObjectTransform", "SGNode_SetLeverToggleState", "SGNode_GetWaypoint",
                                 "SGNode_ChangeEntityState",    "SGNode_StartCameraSequence", "SGNode_StartSeqToPos",
                                 "SGNode_QueueCameraSequence"};
        const std::size_t recordCount = schema.GetTypeRecordCount();
        // Likewise, the game's ten node type records are expected to close the record list.
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(schema.GetTypeRecordAt(recordCount - 10 + i).myName, classes[i]);
        EXPECT_TRUE(Game::Shutdown());
    }
}
