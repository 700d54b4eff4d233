// The engine's frame run inside the game: debug keys, frames without a camera, the video path,
// and the overlay drawn on the window.

#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "engine/VimoWindow.h"
#include "gameplay/population/FactoryRules.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/TextWidget.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PixelImage.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <imgui.h>
#include <string_view>
#include <tuple>

using namespace AppTest;
using TestSupport::LogCapture;

namespace
{
SceneManager& Scenes()
{
    // The manager pointer is dereferenced without a check, so this needs the engine started by
    // StartGame.
    return *Engine::Get()->GetSceneManager();
}

// Replaces whatever is on the stack with one scene that has no camera.
void ShowPlainScene()
{
    Scenes().Update(0.0f);
    Scenes().PopAll();
    Scenes().Push(std::make_unique<Scene>(false));
    Scenes().Update(0.0f);
    // Clearing the camera makes the frame behave as if the scene had none, whatever a previous
    // scene set.
    Engine::Get()->GetRenderData()->SetCamera(nullptr);
}
} // namespace

class EngineFrame : public GameTest
{
};

TEST_F(EngineFrame, F5AndF6CycleTheDebugPassAndSetTheCaption)
{
    ASSERT_TRUE(StartGame());
    // Frames are numbered from 1 after StartGame. myBefore runs before each frame and myAfter
    // after it, up to myLastFrame.
    FrameScript script;
    script.myLastFrame = 6;
    std::vector<int> passes;
    std::vector<std::string> captions;
    script.myBefore = [](std::uint64_t aFrame) {
        if (aFrame == 2)
            PushKey("F5", true);
        if (aFrame == 3)
            PushKey("F5", false);
        if (aFrame == 5)
            PushKey("F6", true);
    };
    script.myAfter = [&](std::uint64_t) {
        passes.push_back(static_cast<int>(GraphicsEngine::Get()->myDebugRenderPass));
        captions.push_back(EngineState::Get()->myDebugText->GetText());
    };
    RunFrames(script);
    // F5 pressed in frame 2 steps back from pass 0 and wraps to 10 (Bloom). Holding it and
    // releasing it in frames 3 and 4 changes nothing. F6 in frame 5 steps forward from 10 and
    // wraps to 0.
    EXPECT_EQ(passes, (std::vector<int>{0, 10, 10, 10, 0, 0}));
    // captions[1] is read after frame 2, the first frame on the Bloom pass.
    EXPECT_EQ(captions[1], "Render Pass: Bloom\n(F5 / F6 = Cycle Render Passes)");
    EXPECT_EQ(captions[4], "Render Pass: All\n(F5 / F6 = Cycle Render Passes)");
}

TEST_F(EngineFrame, F7AndF8FlipBloomAndVerticalSync)
{
    ASSERT_TRUE(StartGame());
    // Starting values are captured so the test only needs to see whether each one flipped,
    // whatever the configuration starts with.
    const std::uint8_t bloom = GraphicsEngine::Get()->myBloom;
    const std::uint8_t vsync = GraphicsEngine::Get()->myVSyncMode;
    FrameScript script;
    script.myLastFrame = 4;
    script.myBefore = [](std::uint64_t aFrame) {
        if (aFrame == 2)
        {
            PushKey("F7", true);
            PushKey("F8", true);
        }
    };
    RunFrames(script);
    // One key per frame: F7 wins over F8 in the frame both go down.
    EXPECT_NE(GraphicsEngine::Get()->myBloom, bloom);
    EXPECT_EQ(GraphicsEngine::Get()->myVSyncMode, vsync);
}

TEST_F(EngineFrame, WithoutACameraEachFrameWarnsClearsTheListsAndWakesNoWorker)
{
    ASSERT_TRUE(StartGame());
    ShowPlainScene();
    FrameScript script;
    script.myLastFrame = 4;
    RenderData& renderData = *Engine::Get()->GetRenderData();
    std::vector<std::size_t> lightsLeft;
    std::vector<bool> objectsRecorded;
    // A light and a text widget are submitted before every frame, so an emptied list proves that
    // this frame cleared it.
    script.myBefore = [&](std::uint64_t) {
        LightInstance light;
        light.InitPoint({0.0f, 0.0f, 100.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, 100.0f);
        renderData.GetLights().Submit(light);
        renderData.GetTextWidgets().Submit(TextWidget("Probe"));
    };
    script.myAfter = [&](std::uint64_t) {
        // Summing both list sizes gives 0 only when both lists were cleared.
        lightsLeft.push_back(renderData.GetLights().myItems.size() + renderData.GetTextWidgets().myItems.size());
        // Neither worker list has finished recording, which shows that no worker ran for the
        // frame.
        objectsRecorded.push_back(EngineState::Get()->myObjectsCommandList->IsFinished() ||
                                  EngineState::Get()->myShadowsCommandList->IsFinished());
    };
    LogCapture log;
    RunFrames(script);
    // One warning per frame: four frames give exactly four.
    EXPECT_EQ(log.Count("Skipping render! No camera in scene."), 4u) << log.Text();
    EXPECT_EQ(lightsLeft, (std::vector<std::size_t>{0, 0, 0, 0}));
    EXPECT_EQ(objectsRecorded, (std::vector<bool>{false, false, false, false}));
}

TEST_F(EngineFrame, WithACameraBothWorkersRecordAndTheListsAreCleared)
{
    ASSERT_TRUE(StartGame());
    ShowPlainScene();
    Camera camera(90.0f, 10.0f, 100000.0f, 16.0f / 9.0f);
    // Render data keeps the address of this local camera, so the test clears it after the run,
    // before the camera goes out of scope.
    Engine::Get()->GetRenderData()->SetCamera(&camera);
    FrameScript script;
    script.myLastFrame = 3;
    RenderData& renderData = *Engine::Get()->GetRenderData();
    std::vector<bool> recorded;
    std::vector<std::size_t> lightsLeft;
    script.myBefore = [&](std::uint64_t) {
        LightInstance light;
        light.InitPoint({0.0f, 0.0f, 100.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, 100.0f);
        renderData.GetLights().Submit(light);
    };
    script.myAfter = [&](std::uint64_t) {
        recorded.push_back(EngineState::Get()->myObjectsCommandList->IsFinished() &&
                           EngineState::Get()->myShadowsCommandList->IsFinished());
        lightsLeft.push_back(renderData.GetLights().myItems.size());
        // Per-frame data is released by the end of each frame.
        EXPECT_EQ(EngineState::Get()->myFrameData, nullptr);
    };
    LogCapture log;
    RunFrames(script);
    Engine::Get()->GetRenderData()->SetCamera(nullptr);
    EXPECT_EQ(recorded, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(lightsLeft, (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_FALSE(log.Contains("Skipping render!")) << log.Text();
}

TEST_F(EngineFrame, WhileTheVideoPlaysOnlyItsPassRunsAndOptionEventsWait)
{
    ASSERT_TRUE(StartGame());
    const std::uint8_t vsync = GraphicsEngine::Get()->myVSyncMode;
    Camera camera(90.0f, 10.0f, 100000.0f, 16.0f / 9.0f);
    FrameScript script;
    script.myLastFrame = 12;
    std::vector<std::uint8_t> vsyncs;
    std::vector<bool> workersRan;
    // TOGGLE_VSYNC is posted in frame 2, while the video is still playing, so it has to wait.
    script.myBefore = [&](std::uint64_t aFrame) {
        if (aFrame == 2)
            PostGlobal("TOGGLE_VSYNC");
        // The splash cannot be skipped by players: it goes as EXIT_SCENE would take it.
        if (aFrame == 7)
            Scenes().Pop();
        // Once the video is gone the menu gets a camera of the test's.
        if (aFrame >= 8)
            Engine::Get()->GetRenderData()->SetCamera(&camera);
    };
    script.myAfter = [&](std::uint64_t) {
        vsyncs.push_back(GraphicsEngine::Get()->myVSyncMode);
        workersRan.push_back(EngineState::Get()->myObjectsCommandList->IsFinished());
    };
    RunFrames(script);
    Engine::Get()->GetRenderData()->SetCamera(nullptr);
    ASSERT_EQ(vsyncs.size(), 12u);
    // Frames 1 to 6 run only the video pass: the posted option stays unapplied and the object
    // worker never finishes.
    for (std::size_t frame = 0; frame < 6; ++frame)
    {
        EXPECT_EQ(vsyncs[frame], vsync) << "frame " << frame + 1;
        EXPECT_FALSE(workersRan[frame]) << "frame " << frame + 1;
    }
    // The first frame with a camera and no video applies the event.
    EXPECT_EQ(vsyncs[7], vsync ? 0 : 1);
    EXPECT_TRUE(workersRan[7]);
    // Frame 12 still shows the flipped value, so the event was applied once and not again.
    EXPECT_EQ(vsyncs[11], vsync ? 0 : 1);
}

TEST_F(EngineFrame, AnOverlayWindowAtTheTopLeftLandsInTheWindowsTopRows)
{
    ASSERT_TRUE(StartGame());
    ShowPlainScene();
    // The ImGui window is declared between Engine::Update and Engine::Render, so the render of
    // this same frame draws it.
    ASSERT_TRUE(Engine::Update());
    // A magenta overlay window of 48 × 40 pixels at the window's top-left corner.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(48.0f, 40.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1.0f, 0.0f, 1.0f, 1.0f));
    // With no border, the edge pixels sampled below carry the background colour.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    Engine::Render();

    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(Game::Get()->GetWindow()->GetSDLWindow(), &width, &height);
    // A height above 60 keeps the probe at height - 50 inside the window and below the 40-row
    // overlay.
    ASSERT_GT(height, 60);
    auto windowPixel = [](int anX, int aY) {
        std::uint8_t rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(anX, aY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // R, G and B are packed into the top three bytes and alpha is dropped, so opaque magenta
        // reads 0xFF00FF00.
        return (std::uint32_t(rgba[0]) << 24) | (std::uint32_t(rgba[1]) << 16) | (std::uint32_t(rgba[2]) << 8);
    };
    // GL counts rows from the bottom: the top-left corner is row height - 1.
    EXPECT_EQ(windowPixel(5, height - 5), 0xFF00FF00u);
    // Pixel (44, height - 37) is column 44 and row 36 from the top, still inside the 48 × 40
    // window.
    EXPECT_EQ(windowPixel(44, height - 37), 0xFF00FF00u);
    // These probes sit outside the overlay: the bottom-left corner, row 49 from the top, and
    // column 60.
    EXPECT_NE(windowPixel(5, 5), 0xFF00FF00u);
    EXPECT_NE(windowPixel(5, height - 50), 0xFF00FF00u);
    EXPECT_NE(windowPixel(60, height - 5), 0xFF00FF00u);
}

TEST_F(EngineFrame, WindowPositionsMapOntoTheBackBuffer)
{
    ASSERT_TRUE(StartGame());
    // The back buffer and the window are both 320 × 180 here.
    EXPECT_EQ(Engine::WindowToBackBufferPosition({80.0f, 30.0f}, true),
              (CommonUtilities::Vector2<float>{80.0f, 30.0f}));
    // Passing false flips y against the height: 180 - 30 = 150.
    EXPECT_EQ(Engine::WindowToBackBufferPosition({80.0f, 30.0f}, false),
              (CommonUtilities::Vector2<float>{80.0f, 150.0f}));
    // A back buffer of half the window's size halves the position.
    GraphicsEngine::Get()->ResizeBuffers(160, 90,
                                         {EngineState::Get()->myMainCommandList.get(),
                                          EngineState::Get()->myObjectsCommandList.get(),
                                          EngineState::Get()->myShadowsCommandList.get()});
    EXPECT_EQ(Engine::WindowToBackBufferPosition({80.0f, 30.0f}, true),
              (CommonUtilities::Vector2<float>{40.0f, 15.0f}));
    EXPECT_EQ(Engine::WindowToBackBufferPosition({80.0f, 30.0f}, false),
              (CommonUtilities::Vector2<float>{40.0f, 75.0f}));
}

namespace
{
std::vector<DisplayMode> ThreeModes()
{
    // Five reports reduce to three modes: 1280 × 1024 is not 16:9, and the second 1600 × 900 is a
    // duplicate.
    return {{1280, 720}, {1600, 900}, {1280, 1024}, {1600, 900}, {640, 360}};
}
std::vector<DisplayMode> NoModes()
{
    return {};
}

} // namespace

class DisplayModeCycling : public GameTest
{
protected:
    // The lambdas capture the events and the local camera by reference. RunFrames runs the frames
    // synchronously, before either goes away.
    void Cycle(const std::vector<const char*>& someEvents)
    {
        ShowPlainScene();
        Camera camera(90.0f, 10.0f, 100000.0f, 16.0f / 9.0f);
        Engine::Get()->GetRenderData()->SetCamera(&camera);
        FrameScript script;
        // Event i is posted before frame i, and one extra frame records the state after the last
        // event.
        script.myLastFrame = someEvents.size() + 1;
        script.myBefore = [&](std::uint64_t aFrame) {
            if (aFrame <= someEvents.size())
                PostGlobal(someEvents[aFrame - 1]);
        };
        // An event posted before frame F is dispatched by F's update and applied by F's render.
        script.myAfter = [&](std::uint64_t) {
            myIndices.push_back(EngineState::Get()->myDisplayModeIndex);
            myWindowSizes.push_back(Game::Get()->GetWindow()->GetSize());
            myBufferSizes.push_back(GraphicsEngine::Get()->GetResolution());
        };
        RunFrames(script);
        Engine::Get()->GetRenderData()->SetCamera(nullptr);
    }

    std::vector<std::uint32_t> myIndices;
    std::vector<CommonUtilities::Vector2<int>> myWindowSizes;
    std::vector<CommonUtilities::Vector2<unsigned>> myBufferSizes;
};

TEST_F(DisplayModeCycling, UpAndDownWrapAndAWindowedGameResizesWindowAndBuffers)
{
    EngineState::SetDisplayModeSource(&ThreeModes);
    ASSERT_TRUE(StartGame());
    // 16:9 only, each size once; 1600 × 900 is where cycling starts.
    ASSERT_EQ(EngineState::Get()->myDisplayModes, (std::vector<DisplayMode>{{1280, 720}, {1600, 900}, {640, 360}}));
    ASSERT_EQ(EngineState::Get()->myDisplayModeIndex, 1u);
    Cycle({"CYCLE_RESOLUTION_UP", "CYCLE_RESOLUTION_UP", "CYCLE_RESOLUTION_DOWN", "CYCLE_RESOLUTION_DOWN"});
    ASSERT_EQ(myIndices.size(), 5u);
    // UP goes 1 → 2, then wraps 2 → 0. DOWN wraps 0 → 2, then goes 2 → 1. The extra frame stays at
    // 1.
    EXPECT_EQ(myIndices, (std::vector<std::uint32_t>{2, 0, 2, 1, 1}));
    // Index 2 is 640 × 360, and in windowed mode both the window and the buffers take that size.
    EXPECT_EQ(myWindowSizes[0], (CommonUtilities::Vector2<int>{640, 360}));
    EXPECT_EQ(myBufferSizes[0], (CommonUtilities::Vector2<unsigned>{640, 360}));
    EXPECT_EQ(myWindowSizes[1], (CommonUtilities::Vector2<int>{1280, 720}));
    EXPECT_EQ(myBufferSizes[3], (CommonUtilities::Vector2<unsigned>{1600, 900}));
}

TEST_F(DisplayModeCycling, InFullscreenOnlyTheBuffersChangeSize)
{
    EngineState::SetDisplayModeSource(&ThreeModes);
    // The game starts in fullscreen with a default size of 320 × 180.
    ASSERT_TRUE(StartGame(R"({ "StartInFullscreen": true, "DefaultSize": [320, 180] })"));
    ASSERT_EQ(Game::Get()->GetWindow()->GetWindowMode(), 1);
    const CommonUtilities::Vector2<int> fullscreenSize = Game::Get()->GetWindow()->GetSize();
    Cycle({"CYCLE_RESOLUTION_DOWN"});
    // DOWN from the start index 1 gives 0, which is 1280 × 720. The window keeps its fullscreen
    // size and only the buffers follow the mode.
    EXPECT_EQ(myIndices[0], 0u);
    EXPECT_EQ(myWindowSizes[0], fullscreenSize);
    EXPECT_EQ(myBufferSizes[0], (CommonUtilities::Vector2<unsigned>{1280, 720}));
}

// The events a level's EventTrigger may name (the level compiler refuses any other) are ones the
// game acts on when one is posted as a trigger posts it, without a payload: each changes the scene
// stack or an option of the game or the engine. One every third frame, looked at two frames on;
// the game's end last.
TEST_F(DisplayModeCycling, EachEventALevelTriggerMayNameChangesTheGameWithoutAPayload)
{
    EngineState::SetDisplayModeSource(&ThreeModes);
    ASSERT_TRUE(StartGame());
    std::vector<std::string> events(std::begin(FactoryTags::TriggerEvents), std::end(FactoryTags::TriggerEvents));
    // stable_partition moves EXIT_GAME to the end and leaves the other events in their order, so
    // ending the game cannot hide the effects of later events.
    std::stable_partition(events.begin(), events.end(),
                          [](const std::string& anEvent) { return anEvent != "EXIT_GAME"; });
    ASSERT_EQ(events.back(), "EXIT_GAME");
    ShowPlainScene();
    for (int i = 0; i < 3; ++i)
        Scenes().Push(std::make_unique<Scene>(false));
    Scenes().Update(0.0f);
    // The tuple holds every observable each event is expected to change: stack size, fullscreen,
    // vsync, camera shake and mode index.
    const auto state = [] {
        const Game& game = *Game::Get();
        return std::tuple(Scenes().GetStackSize(), game.IsFullscreen(), game.IsVSync(), game.GetCameraShake(),
                          EngineState::Get()->myDisplayModeIndex);
    };
    using State = decltype(state());
    std::vector<State> before(events.size()), after(events.size());
    const std::uint64_t first = Game::Get()->GetFrameCount() + 1;
    FrameScript script;
    // Event k is posted before frame first + 3k and read after frame first + 3k + 2. The three
    // extra frames run past the last reading.
    script.myLastFrame = first + 3 * events.size() + 3;
    script.myBefore = [&](std::uint64_t aFrame) {
        const std::uint64_t at = aFrame - first;
        if (at % 3 == 0 && at / 3 < events.size())
        {
            before[at / 3] = state();
            PostGlobal(events[at / 3].c_str());
        }
    };
    script.myAfter = [&](std::uint64_t aFrame) {
        const std::uint64_t at = aFrame - first;
        if (at % 3 == 2 && at / 3 < events.size())
            after[at / 3] = state();
    };
    RunFrames(script);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_NE(after[i], before[i]) << events[i] << " changed nothing";
    // After EXIT_GAME the scene stack is empty.
    EXPECT_EQ(std::get<0>(after.back()), 0u);
}

TEST_F(DisplayModeCycling, WithoutAnyModeCyclingChangesNothing)
{
    EngineState::SetDisplayModeSource(&NoModes);
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(EngineState::Get()->myDisplayModes.empty());
    Cycle({"CYCLE_RESOLUTION_UP", "CYCLE_RESOLUTION_DOWN"});
    // With no modes, both directions leave the index at 0, and the window and buffers keep their
    // default 320 × 180.
    EXPECT_EQ(myIndices, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(myWindowSizes[2], (CommonUtilities::Vector2<int>{320, 180}));
    EXPECT_EQ(myBufferSizes[2], (CommonUtilities::Vector2<unsigned>{320, 180}));
}

TEST_F(EngineFrame, TheCaptionIsDrawnOnlyWhileADebugPassIsSelected)
{
    ASSERT_TRUE(StartGame());
    ShowPlainScene();
    Camera camera(90.0f, 10.0f, 100000.0f, 16.0f / 9.0f);
    Engine::Get()->GetRenderData()->SetCamera(&camera);
    // Near-white pixels where the caption goes: from (10, 10), two lines of the debug font.
    auto captionPixels = [] {
        PixelImage image;
        EXPECT_TRUE(image.ReadBack(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
        int count = 0;
        for (std::uint32_t y = 0; y < 80; ++y)
        {
            for (std::uint32_t x = 0; x < 320; ++x)
            {
                const std::uint32_t rgba = image.GetPixel(x, y);
                if ((rgba >> 24) > 200 && ((rgba >> 16) & 0xFF) > 200 && ((rgba >> 8) & 0xFF) > 200)
                    ++count;
            }
        }
        return count;
    };
    FrameScript script;
    script.myLastFrame = 6;
    std::vector<int> counts;
    // F6 in frame 2 moves from pass 0 to pass 1, and F5 in frame 4 moves back to 0. Frame 3 only
    // releases F6.
    script.myBefore = [](std::uint64_t aFrame) {
        if (aFrame == 2)
            PushKey("F6", true);
        if (aFrame == 3)
            PushKey("F6", false);
        if (aFrame == 4)
            PushKey("F5", true);
    };
    script.myAfter = [&](std::uint64_t) { counts.push_back(captionPixels()); };
    RunFrames(script);
    Engine::Get()->GetRenderData()->SetCamera(nullptr);
    ASSERT_EQ(counts.size(), 6u);
    // Pass 0, then pass 1 ("Albedo") with its caption, then back to 0.
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 50);
    EXPECT_GT(counts[2], 50);
    EXPECT_EQ(counts[3], 0);
    EXPECT_EQ(counts[5], 0);
}
