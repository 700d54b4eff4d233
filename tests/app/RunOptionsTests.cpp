// The command line's run options: parsing, scripted input files, and the hooks in a running game.

#include "GameTestSupport.h"

#include "app/RunOptions.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "game/VideoScene.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <limits>
#include <regex>

using namespace AppTest;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

namespace
{
// Builds an argv the way a program receives it, with "Vimo" in front as the program name. The
// program name is inserted before any pointer is taken, because that insert may reallocate the
// strings. someArguments is a by-value copy, so data() gives writable buffers that outlive the
// call.
bool Parse(std::vector<std::string> someArguments, RunOptions& anOut, std::string& anError)
{
    someArguments.insert(someArguments.begin(), "Vimo");
    std::vector<char*> argv;
    for (std::string& argument : someArguments)
        argv.push_back(argument.data());
    return RunOptions::Parse(static_cast<int>(argv.size()), argv.data(), anOut, anError);
}

SceneManager& Scenes()
{
    return *Engine::Get()->GetSceneManager();
}
} // namespace

// "shots@20,290" is split at '@' into a folder and a comma list of frames. The frames end up in a
// set.
TEST(RunOptionsParse, EveryOptionTogether)
{
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--frames", "300", "--fixed-step", "0.0166667", "--render-every", "10", "--report",
                       "--gpu-times", "--push", "OptionsMenu", "--screenshot", "shots@20,290", "--input", "tour.json"},
                      options, error))
        << error;
    EXPECT_EQ(options.myFrames, 300u);
    EXPECT_FLOAT_EQ(options.myFixedStep, 0.0166667f);
    EXPECT_EQ(options.myRenderEvery, 10u);
    EXPECT_TRUE(options.myReport);
    EXPECT_TRUE(options.myGpuTimes);
    EXPECT_EQ(options.myPushScene, "OptionsMenu");
    EXPECT_EQ(options.myScreenshotFolder, "shots");
    EXPECT_EQ(options.myScreenshotFrames, (std::set<std::uint64_t>{20, 290}));
    EXPECT_EQ(options.myInputFile, "tour.json");
}

// These are the defaults an empty command line leaves: 0 frames, a step of 0, and rendering every
// frame.
TEST(RunOptionsParse, NothingGivenMeansAnOrdinaryRun)
{
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(options.myFrames, 0u);
    EXPECT_EQ(options.myFixedStep, 0.0f);
    EXPECT_EQ(options.myRenderEvery, 1u);
    EXPECT_FALSE(options.myReport);
    EXPECT_FALSE(options.myGpuTimes);
    EXPECT_TRUE(options.myScreenshotFrames.empty());
}

// Every case must fail, and its error must contain the expected text, which is usually just the
// option's name. Among the refused values are a frame count of zero, one with a sign, and one with
// trailing letters. Also refused are a render interval of 0, a step of 0 or 5, and a screenshot
// value with no '@', no frames, a non-number or frame 0.
TEST(RunOptionsParse, BadValuesAreRefusedNamingTheOption)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames", "-5"}, "--frames"},
        {{"--render-every", "0"}, "--render-every"},
        {{"--fixed-step", "0"}, "--fixed-step"},
        {{"--fixed-step", "fast"}, "--fixed-step"},
        {{"--fixed-step", "5"}, "--fixed-step"},
        {{"--screenshot", "shots"}, "--screenshot"},
        {{"--screenshot", "shots@"}, "--screenshot"},
        {{"--screenshot", "shots@20,x"}, "'x' is not a frame number"},
        {{"--screenshot", "shots@0"}, "--screenshot"},
        {{"--push"}, "--push needs a value"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
    };
    for (const auto& [arguments, message] : cases)
    {
        RunOptions options;
        std::string error;
        // The first argument marks which case failed.
        EXPECT_FALSE(Parse(arguments, options, error)) << arguments[0];
        EXPECT_NE(error.find(message), std::string::npos) << "'" << error << "' lacks '" << message << "'";
    }
}

// The entries are out of order in the file but come back sorted by frame. Frames 10, 20, 30, 40
// and 50 give Key, MouseMove, Click, Button and Axis, so index 3 is the entry written first.
TEST(ScriptedInputFile, ReadsEveryKindInFrameOrder)
{
    TempFolder folder;
    const auto path = folder.Write("tour.json", R"([
        {"frame": 40, "button": "a", "hold": 3},
        {"frame": 10, "key": "Down"},
        {"frame": 20, "mouse": [160, 90]},
        {"frame": 30, "click": [10, 20]},
        {"frame": 50, "axis": "lefty", "value": -1.0}
    ])");
    std::vector<ScriptedInput> inputs;
    std::string error;
    ASSERT_TRUE(ScriptedInput::ReadFile(path, inputs, error)) << error;
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0].myKind, ScriptedInput::Kind::Key);
    EXPECT_EQ(inputs[0].myName, "Down");
    EXPECT_EQ(inputs[1].myKind, ScriptedInput::Kind::MouseMove);
    EXPECT_EQ(inputs[1].myX, 160);
    EXPECT_EQ(inputs[2].myKind, ScriptedInput::Kind::Click);
    EXPECT_EQ(inputs[2].myY, 20);
    EXPECT_EQ(inputs[3].myKind, ScriptedInput::Kind::Button);
    EXPECT_EQ(inputs[3].myHold, 3u);
    EXPECT_EQ(inputs[4].myKind, ScriptedInput::Kind::Axis);
    EXPECT_FLOAT_EQ(inputs[4].myValue, -1.0f);
}

// Each error must name both the file's path and the fault. A trailing comma counts as "not a json
// array". A frame of 0 is reported like a missing frame, and an entry that gives no input kind is
// refused.
TEST(ScriptedInputFile, BadEntriesNameTheFileAndTheEntry)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"frame": 1})", "not a json array"},
        {R"([{"frame": 1, "key": "Down"},])", "not a json array"},
        {R"([{"key": "Down"}])", "entry 0 needs \"frame\""},
        {R"([{"frame": 1, "key": "Down"}, {"frame": 0, "key": "Up"}])", "entry 1 needs \"frame\""},
        {R"([{"frame": 1, "key": "NoSuchKey"}])", "unknown key 'NoSuchKey'"},
        {R"([{"frame": 1, "click": [1]}])", "\"click\" must be [x, y]"},
        {R"([{"frame": 1, "button": "jump"}])", "unknown gamepad button 'jump'"},
        {R"([{"frame": 1, "axis": "lefty", "value": 2}])", "\"value\" must be a number from -1 to 1"},
        {R"([{"frame": 1, "axis": "sideways", "value": 0}])", "unknown gamepad axis"},
        {R"([{"frame": 1, "key": "A", "hold": 0}])", "\"hold\""},
        // Released at frame + hold, which would wrap to frame 0 or before the press.
        {R"([{"frame": 2, "key": "A", "hold": 18446744073709551614}])", "\"hold\" must be a number of frames from 1"},
        {R"([{"frame": 18446744073709551615, "click": [1, 1], "hold": 1}])",
         "\"hold\" must be a number of frames from 1"},
        {R"([{"frame": 1}])", "needs one of"},
    };
    for (const auto& [text, message] : cases)
    {
        TempFolder folder;
        const auto path = folder.Write("input.json", text);
        std::vector<ScriptedInput> inputs;
        std::string error;
        EXPECT_FALSE(ScriptedInput::ReadFile(path, inputs, error)) << text;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << "'" << error << "' lacks '" << message << "'";
    }
    std::vector<ScriptedInput> inputs;
    std::string error;
    // A path that cannot be read is also reported with that path.
    EXPECT_FALSE(ScriptedInput::ReadFile("/nonexistent/input.json", inputs, error));
    EXPECT_NE(error.find("/nonexistent/input.json"), std::string::npos);
}

// Frame 1 plus a hold of 2^64−2 is 2^64−1, the largest uint64, with no wrap. This is the same hold
// that is refused at frame 2.
TEST(ScriptedInputFile, AHoldReleasedOnTheLastFrameNumberIsTaken)
{
    TempFolder folder;
    const auto path = folder.Write("input.json", R"([{"frame": 1, "key": "A", "hold": 18446744073709551614}])");
    std::vector<ScriptedInput> inputs;
    std::string error;
    ASSERT_TRUE(ScriptedInput::ReadFile(path, inputs, error)) << error;
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].myFrame + inputs[0].myHold, std::numeric_limits<std::uint64_t>::max());
}

// Run installs the hooks only for the run and clears them afterwards. The hooks are locals of each
// test, so a stored pointer would outlive them. Run returns the game's frame count.
class RunOptionHooksInGame : public GameTest
{
protected:
    std::uint64_t Run(RunOptionHooks& someHooks)
    {
        Game::SetRunHooks(&someHooks);
        EXPECT_TRUE(Game::Get()->Run());
        Game::SetRunHooks(nullptr);
        return Game::Get()->GetFrameCount();
    }
};

// ShouldRender is true on multiples of the render interval and on screenshot frames. Over frames 1
// to 12 that gives 5 and 10 from the interval and 3 from the screenshots. Frame 5 is drawn but is
// not a screenshot frame, so it writes no file.
TEST_F(RunOptionHooksInGame, FramesFixedStepRenderEveryAndScreenshots)
{
    ASSERT_TRUE(StartGame());
    RunOptions options;
    options.myFrames = 12;
    options.myFixedStep = 0.25f;
    options.myRenderEvery = 5;
    options.myScreenshotFolder = myFolder.Path() / "shots";
    options.myScreenshotFrames = {3, 10};
    RunOptionHooks hooks(options);
    for (std::uint64_t frame = 1; frame <= 12; ++frame)
        EXPECT_EQ(hooks.ShouldRender(frame), frame == 3 || frame == 5 || frame == 10) << frame;
    EXPECT_EQ(Run(hooks), 12u);
    EXPECT_FALSE(hooks.HasFailed());
    // The clock moved exactly one step per frame, however long the frames took.
    EXPECT_FLOAT_EQ(Engine::Get()->GetTotalTime(), 12 * 0.25f);
    EXPECT_FLOAT_EQ(Engine::Get()->GetDeltaTime(), 0.05f);
    for (const char* name : {"frame_00003.png", "frame_00010.png"})
    {
        PixelImage image;
        ASSERT_TRUE(image.ReadPng(options.myScreenshotFolder / name)) << name;
        // Screenshots have the window's pixel size, 320 by 180.
        EXPECT_EQ(image.GetWidth(), 320u);
        EXPECT_EQ(image.GetHeight(), 180u);
    }
    EXPECT_FALSE(std::filesystem::exists(options.myScreenshotFolder / "frame_00005.png"));
}

TEST_F(RunOptionHooksInGame, PushWaitsForTheSplashAndAnUnknownSceneIsRefusedBeforeTheRun)
{
    ASSERT_TRUE(StartGame());
    // The scene is registered as "MarkedScene" but names itself "Marked". --push takes the
    // registered name, and the stack shows the scene's own name.
    struct Marked : Scene
    {
        Marked() : Scene(false) { SetName("Marked"); }
    };
    Scenes().RegisterScene("MarkedScene", []() -> Scene* { return new Marked(); });
    // The stack after each frame: the 3 s splash is on it for about 90 frames of 1/30 s.
    struct Watching : RunOptionHooks
    {
        using RunOptionHooks::RunOptionHooks;
        // The base AfterFrame runs first, so the option's own work still happens each frame. After
        // it, the whole stack is scanned and three things are recorded: the last frame showing the
        // splash, the first frame showing Marked, and whether both were ever on the stack at once.
        void AfterFrame(std::uint64_t aFrame) override
        {
            RunOptionHooks::AfterFrame(aFrame);
            SceneManager& scenes = *Engine::Get()->GetSceneManager();
            bool video = false, marked = false;
            for (std::size_t index = 0; index < scenes.GetStackSize(); ++index)
            {
                video = video || dynamic_cast<VideoScene*>(scenes.GetScene(index)) != nullptr;
                marked = marked || scenes.GetScene(index)->GetName() == "Marked";
            }
            if (video)
                myLastVideoFrame = aFrame;
            if (marked && myFirstMarkedFrame == 0)
                myFirstMarkedFrame = aFrame;
            myBoth = myBoth || (video && marked);
        }
        std::uint64_t myLastVideoFrame = 0, myFirstMarkedFrame = 0;
        bool myBoth = false;
    };
    RunOptions options;
    options.myFrames = 120;
    options.myFixedStep = 1.0f / 30.0f;
    options.myRenderEvery = 100;
    options.myPushScene = "MarkedScene";
    Watching hooks(options);
    Run(hooks);
    EXPECT_FALSE(hooks.myBoth) << "a scene was pushed over the splash, which the renderer draws alone";
    // The splash lasts until at least frame 80, and Marked arrives one or two frames after it
    // leaves.
    EXPECT_GE(hooks.myLastVideoFrame, 80u);
    EXPECT_GT(hooks.myFirstMarkedFrame, hooks.myLastVideoFrame);
    EXPECT_LE(hooks.myFirstMarkedFrame, hooks.myLastVideoFrame + 2);
    ASSERT_NE(Scenes().GetScene(Scenes().GetStackSize() - 1), nullptr);
    EXPECT_EQ(Scenes().GetScene(Scenes().GetStackSize() - 1)->GetName(), "Marked");
    // Only the first 36 characters are compared: "frame 120, 59.9 fps, scenes: Marked " with its
    // trailing space. The scenes below Marked follow that space, and 59.94 is printed with one
    // decimal.
    EXPECT_EQ(RunOptionHooks::MakeReport(120, 59.94).substr(0, 36), "frame 120, 59.9 fps, scenes: Marked ");

    // Checked on the started game before its first frame: the game's names and any registered
    // one pass, an unknown one is refused naming the option.
    std::string error;
    // An empty name means no push and is accepted, as are the registered name and the game's own
    // names. error is reused and only read on failure.
    for (const char* name : {"", "MarkedScene", "LightGym", "Level1Loading"})
    {
        options.myPushScene = name;
        EXPECT_TRUE(RunOptionHooks(options).CheckScenes(Scenes(), error)) << name << ": " << error;
    }
    options.myPushScene = "NoSuchScene";
    EXPECT_FALSE(RunOptionHooks(options).CheckScenes(Scenes(), error));
    EXPECT_EQ(error, "--push: no scene is registered as 'NoSuchScene'");
}

// GBuffer's 3.0 of a 4.0 total gives 75.0% and Bloom's 1.0 gives 25.0%. With no passes, the pass
// column in the header is narrower.
TEST(GpuTimesReport, EachPassWithItsMillisecondsAndShareOfTheTotal)
{
    EXPECT_EQ(RunOptionHooks::MakeGpuTimesReport(60, 57, {{"GBuffer", 3.0}, {"Bloom", 1.0}}),
              "gpu times, frame 60 (57 frames): 4.000 ms\n"
              "  pass            ms   share\n"
              "  GBuffer      3.000   75.0%\n"
              "  Bloom        1.000   25.0%\n");
    // Nothing read yet: the header alone, no division by zero.
    EXPECT_EQ(RunOptionHooks::MakeGpuTimesReport(60, 0, {}), "gpu times, frame 60 (0 frames): 0.000 ms\n"
                                                             "  pass         ms   share\n");
    // A total of zero prints a share of 0.0% rather than dividing by zero.
    EXPECT_EQ(RunOptionHooks::MakeGpuTimesReport(120, 1, {{"Present", 0.0}}),
              "gpu times, frame 120 (1 frames): 0.000 ms\n"
              "  pass            ms   share\n"
              "  Present      0.000    0.0%\n");
}

// With myGpuTimes set, a report prints every 60 frames, so two appear in 120 frames. The output is
// split at the frame-120 report. The first part must show the Video pass and no GBuffer. The last
// part must list every menu pass.
TEST_F(RunOptionHooksInGame, GpuTimesNameTheSplashAndTheMenuPassesEverySixtyFrames)
{
    ASSERT_TRUE(StartGame());
    RunOptions options;
    options.myFrames = 120;
    options.myFixedStep = 1.0f / 30.0f;
    options.myGpuTimes = true;
    RunOptionHooks hooks(options);
    testing::internal::CaptureStdout();
    Run(hooks);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The GPU timer is switched off once the run ends, so it does not stay on for what follows.
    GraphicsEngine::Get()->GetRHI()->GetGpuTimer().SetEnabled(false);

    // Frames 1-60 show the splash video; the menu follows it after about 90 frames.
    const std::size_t second = printed.find("gpu times, frame 120 (");
    ASSERT_NE(printed.find("gpu times, frame 60 ("), std::string::npos) << printed;
    ASSERT_NE(second, std::string::npos) << printed;
    const std::string first = printed.substr(0, second);
    EXPECT_NE(first.find("  Video "), std::string::npos) << first;
    EXPECT_EQ(first.find("  GBuffer "), std::string::npos) << first;
    const std::string last = printed.substr(second);
    for (const char* pass : {"  Present ", "  Frame clears ", "  GBuffer ", "  Ambient light ", "  Luminance ",
                             "  Tone map ", "  FXAA ", "  Text "})
        EXPECT_NE(last.find(pass), std::string::npos) << pass << " missing from\n" << last;
    // The shares add up to the whole.
    double shares = 0.0;
    // This picks up every share column ending a line, and the sum must come to 100 within
    // rounding.
    const std::regex share(R"(([0-9.]+)%\n)");
    for (auto match = std::sregex_iterator(last.begin(), last.end(), share); match != std::sregex_iterator(); ++match)
        shares += std::stod((*match)[1]);
    EXPECT_NEAR(shares, 100.0, 0.5) << last;
}

TEST_F(RunOptionHooksInGame, TheReportListsTheStackTopFirstByNameElseClass)
{
    ASSERT_TRUE(StartGame());
    // A single scene update with no frame run is enough to put the splash over the main menu. The
    // report lists the top scene first, and scenes are joined by " > ".
    Scenes().Update(0.0f);
    const std::string report = RunOptionHooks::MakeReport(60, 61.0);
    // The splash on top of the main menu.
    EXPECT_TRUE(std::regex_match(report, std::regex(R"(frame 60, 61\.0 fps, scenes: VideoScene > \S+)"))) << report;
}

TEST_F(RunOptionHooksInGame, ScriptedKeysClicksAndGamepadReachTheInputSystem)
{
    ASSERT_TRUE(StartGame());
    TempFolder folder;
    const auto path = folder.Write("input.json", R"([
        {"frame": 2, "key": "F6"},
        {"frame": 3, "click": [40, 50]},
        {"frame": 5, "button": "a"}
    ])");
    std::vector<ScriptedInput> inputs;
    std::string error;
    ASSERT_TRUE(ScriptedInput::ReadFile(path, inputs, error)) << error;
    RunOptions options;
    options.myFrames = 6;
    RunOptionHooks hooks(options, inputs);
    // Forwards each hook to the real RunOptionHooks, so the scripted input is still applied. After
    // every frame it also samples the mouse position and the active device, so sample i belongs to
    // frame i+1.
    struct Observer : GameRunHooks
    {
        RunOptionHooks* myInner = nullptr;
        std::vector<CommonUtilities::Vector2<int>> myMouse;
        std::vector<DeviceType> myDevices;
        void BeforeFrame(std::uint64_t aFrame) override { myInner->BeforeFrame(aFrame); }
        bool ShouldRender(std::uint64_t aFrame) override { return myInner->ShouldRender(aFrame); }
        void AfterFrame(std::uint64_t aFrame) override
        {
            myInner->AfterFrame(aFrame);
            myMouse.push_back(InputSystem::Get()->GetMousePosition());
            myDevices.push_back(InputSystem::Get()->GetActiveDeviceType());
        }
    } observer;
    observer.myInner = &hooks;
    Game::SetRunHooks(&observer);
    Game::Get()->Run();
    Game::SetRunHooks(nullptr);
    // The scripted F6 on frame 2 left the debug view on Albedo.
    EXPECT_EQ(GraphicsEngine::Get()->myDebugRenderPass, GraphicsEngine::DebugRenderPass::Albedo);
    ASSERT_EQ(observer.myMouse.size(), 6u);
    // Sample 2 is frame 3, the frame of the click at 40, 50. The button "a" on frame 5 switches
    // the device to the gamepad at sample 4.
    EXPECT_EQ(observer.myMouse[2], (CommonUtilities::Vector2<int>{40, 50}));
    EXPECT_EQ(observer.myDevices[2], DeviceType::KeyboardMouse);
    EXPECT_EQ(observer.myDevices[4], DeviceType::Gamepad);
}
