// The engine's frame: events, the update, the render on three threads and the option events.

#include "app/EngineState.h"

#include "audio/AudioManager.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "foundation/Timer.h"
#include "graphics/Camera.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/TextWidget.h"
#include "graphics/records/DebugDrawRecords.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiGpuTimer.h"
#include "scene/DebugDrawer.h"
#include "scene/SceneManager.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

using Logger::LogLevel;

namespace
{
using Hash = CommonUtilities::TStringHash<char>;

// Raw pointers to the three command lists, in the order main, objects, shadows. The state's smart
// pointers keep ownership.
std::vector<GraphicsCommandList*> AllLists(EngineState& aState)
{
    return {aState.myMainCommandList.get(), aState.myObjectsCommandList.get(), aState.myShadowsCommandList.get()};
}

// Does nothing without an input system. The else-if chain does at most one action a frame. F5 or
// F6 steps the debug render pass, backward while F5 is held and forward otherwise, and shows the
// pass's name. F7 switches bloom between 0 and 1, and F8 does the same for the VSync mode.
void HandleDebugKeys(EngineState& aState, GraphicsEngine& aGraphics)
{
    const InputSystem* input = InputSystem::Get();
    if (!input)
        return;
    if (input->IsKeyPressed(Hash("F6")) || input->IsKeyPressed(Hash("F5")))
    {
        aGraphics.StepDebugRenderPass(input->IsKeyHeld(Hash("F5")) ? -1 : 1);
        aState.myDebugText->SetText(std::string("Render Pass: ") +
                                    std::string(GraphicsEngine::GetDebugRenderPassName(aGraphics.myDebugRenderPass)));
        aState.myDebugText->AppendText("\n(F5 / F6 = Cycle Render Passes)");
    }
    else if (input->IsKeyPressed(Hash("F7")))
        aGraphics.myBloom = aGraphics.myBloom ? 0 : 1;
    else if (input->IsKeyPressed(Hash("F8")))
        aGraphics.myVSyncMode = aGraphics.myVSyncMode ? 0 : 1;
}

// While the passes are timed, the overlay shows the last span's time of each (ms per frame and
// share of the frame's GPU time).
void ShowGpuTimes()
{
    // Without an RHI, or while its GPU timer is off, no window is drawn.
    RHI* rhi = GraphicsEngine::Get() ? GraphicsEngine::Get()->GetRHI() : nullptr;
    if (!rhi || !rhi->GetGpuTimer().IsEnabled())
        return;
    const std::vector<RhiSectionTime>& times = rhi->GetGpuTimer().GetLast();
    // Shares are taken from the summed time. For example, sections of 2 ms and 6 ms give a total
    // of 8 ms, shown as 25% and 75%.
    double total = 0.0;
    for (const RhiSectionTime& time : times)
        total += time.myMilliseconds;
    // FirstUseEver places the window only the first time, so it can be moved afterwards.
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("GPU times", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::Text("%.3f ms a frame", total);
        for (const RhiSectionTime& time : times)
            ImGui::Text("%-24s %9.3f ms %5.1f %%", time.myName.c_str(), time.myMilliseconds,
                        total > 0.0 ? 100.0 * time.myMilliseconds / total : 0.0);
    }
    // End is called even when Begin returns false, as ImGui requires for every Begin.
    ImGui::End();
}

// The overlay draws on the window after the back buffer is copied there.
void RenderOverlay()
{
    // The GPU window must be added before ImGui::Render closes the frame's draw data.
    ShowGpuTimes();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Does nothing when there are no modes. Only windowed mode (0) resizes the window itself, but the
// buffers and all three lists are always resized to the chosen mode.
void ApplyDisplayMode(EngineState& aState)
{
    if (aState.myDisplayModes.empty())
        return;
    const DisplayMode mode = aState.myDisplayModes[aState.myDisplayModeIndex];
    if (aState.myWindow->GetWindowMode() == 0)
        aState.myWindow->SetSize(mode);
    GraphicsEngine::Get()->ResizeBuffers(mode.x, mode.y, AllLists(aState));
}
} // namespace

// While the overlay wants the mouse or keyboard, those events stop here, so the input system never
// sees them. Other events go on to the resize check and then to input. A resize event resizes the
// buffers to its new width and height.
void Engine::HandleSDLEvent(const SDL_Event* anEvent)
{
    EngineState* state = EngineState::Get();
    if (!state || !anEvent)
        return;
    if (state->myHasOverlay && ImGui::GetCurrentContext())
    {
        ImGui_ImplSDL2_ProcessEvent(anEvent);
        const ImGuiIO& io = ImGui::GetIO();
        const Uint32 type = anEvent->type;
        if (io.WantCaptureMouse && (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEWHEEL))
            return;
        if (io.WantCaptureKeyboard && (type == SDL_KEYDOWN || type == SDL_KEYUP))
            return;
    }
    if (anEvent->type == SDL_WINDOWEVENT && anEvent->window.event == SDL_WINDOWEVENT_RESIZED)
    {
        GraphicsEngine::Get()->ResizeBuffers(static_cast<unsigned>(anEvent->window.data1),
                                             static_cast<unsigned>(anEvent->window.data2), AllLists(*state));
    }
    if (InputSystem* input = InputSystem::Get())
        input->HandleSDLEvent(*anEvent);
}

// The overlay's frame is opened here and closed by Render's present or by EndFrameWithoutRender.
// With a fixed step, the timer follows a made-up clock in nanoseconds that starts at the timer's
// start ticks. For example, 1/60 s adds 16,666,666 ns each update. When the scene manager returns
// false, the frame ends before queued events are sent out.
bool Engine::Update()
{
    EngineState* state = EngineState::Get();
    if (state->myHasOverlay)
    {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
    }
    if (state->myFixedTimeStep > 0.0f)
    {
        if (state->myFixedClock == 0)
            state->myFixedClock = state->myTimer->GetStartTicks();
        state->myFixedClock += static_cast<std::int64_t>(static_cast<double>(state->myFixedTimeStep) * 1e9);
        state->myTimer->UpdateAt(state->myFixedClock);
    }
    else
        state->myTimer->Update();
    if (InputSystem* input = InputSystem::Get())
        input->Update();
    if (!state->mySceneManager->Update(state->myTimer->GetDeltaTime()))
        return false;
    CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    return true;
}

// Runs HandleDebugKeys, then prepares the lists, records either the video or the scene, clears the
// submissions, executes the lists, presents and updates audio, in that order.
void Engine::Render()
{
    const auto renderStart = std::chrono::steady_clock::now();
    EngineState& state = *EngineState::Get();
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    RenderData& renderData = *state.myRenderData;
    GraphicsCommandList& mainList = *state.myMainCommandList;

    HandleDebugKeys(state, graphics);
    Camera* camera = renderData.GetCamera();

    // Only a frame with a camera and no video records the scene. A video frame still renders the
    // video through the camera branch below.
    bool recordsScene = false;
    if (!camera)
    {
        LogEngine.Log(LogLevel::Warning, "Skipping render! No camera in scene.");
    }
    else if (!graphics.GetVideo())
    {
        // Option events resize the buffers and re-create the lists: before anything is recorded.
        UpdateReceivedEvents();
        recordsScene = true;
    }

    const FrameCommandLists lists{mainList, *state.myObjectsCommandList, *state.myShadowsCommandList};
    // The lists are prepared every frame, with or without a camera, before anything is recorded
    // into them.
    FrameRecorder::Prepare(graphics, lists);

    if (camera)
    {
        // When a single debug pass is shown, its name text is submitted with the frame.
        if (graphics.myDebugRenderPass != GraphicsEngine::DebugRenderPass::All)
            renderData.GetTextWidgets().Submit(*state.myDebugText);
        {
            // The camera lock is held through culling and recording. The lights lock is held only
            // while the point lights are culled.
            std::lock_guard cameraLock(renderData.GetCameraMutex());
            const float totalTime = state.myTimer->GetTotalTime();
            const float deltaTime = state.myTimer->GetDeltaTime();
            {
                RenderList<LightInstance>& lights = renderData.GetLights();
                std::lock_guard lightsLock(lights.myMutex);
                CullPointLights(lights.myItems, camera->GetTransform());
            }
            FrameRenderLists frame = renderData.MakeFrameView();
            if (!recordsScene)
            {
                graphics.RenderVideo(mainList);
            }
            else
            {
                DebugDrawer& drawer = *state.myDebugDrawer;
                // The lines and shapes are copied into this frame's vectors, so the recording
                // works from a fixed snapshot of the drawer.
                std::vector<DebugLine> lines(drawer.GetLineCount());
                std::vector<DebugShape> shapes(drawer.GetShapeCount());
                drawer.CopyLines(lines.data());
                drawer.CopyShapes(shapes.data());
                const FrameRecording recording{
                    frame, totalTime, deltaTime, {lines.data(), lines.size(), shapes.data(), shapes.size()}};
                // myFrameData points at the local frame view only while RecordScene runs. It is
                // set back to null because the view ends with this scope.
                state.myFrameData = &frame;
                FrameRecorder::RecordScene(graphics, lists, recording, &state.myRenderWorkers);
                state.myFrameData = nullptr;
                // Expired debug drawings are removed only after they have been copied for this
                // frame.
                drawer.RemoveExpired();
            }
        }
    }
    // A frame without a camera clears too, or its submissions would pile up for the next one.
    renderData.Clear();

    // This time covers the work from the start of Render up to here, so the execute and present
    // steps below are not in it.
    state.myLastRecordSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();
    FrameRecorder::Execute(graphics, lists, recordsScene);

    // With the overlay on, Present calls RenderOverlay, so the overlay is drawn over the copied
    // back buffer.
    if (state.myHasOverlay)
        graphics.Present(&RenderOverlay);
    else
        graphics.Present();
    AudioManager::Update();
}

// For a frame that skips Render, this does the end-of-frame work Render would do. It closes the
// overlay frame that Update opened, clears the submissions and expired debug drawings, processes
// the RHI's resource queue and updates audio.
void Engine::EndFrameWithoutRender()
{
    EngineState& state = *EngineState::Get();
    if (state.myHasOverlay)
        ImGui::EndFrame();
    state.myRenderData->Clear();
    state.myDebugDrawer->RemoveExpired();
    if (RHI* rhi = GraphicsEngine::Get()->GetRHI())
        rhi->ProcessResourceQueue();
    AudioManager::Update();
}

// A step of zero or less is stored as 0, which Update treats as the real clock. The random seed is
// set only for a positive step, and even when there is no state.
void Engine::SetFixedTimeStep(float aSeconds)
{
    // A run at a fixed step repeats: its random draws come from one seed too. The real clock keeps
    // whatever the run had.
    if (aSeconds > 0.0f)
        CommonUtilities::SeedRandom(CommonUtilities::RepeatableRandomSeed);
    if (EngineState* state = EngineState::Get())
    {
        state->myFixedTimeStep = aSeconds > 0.0f ? aSeconds : 0.0f;
        state->myView.myFixedTimeStep = state->myFixedTimeStep;
        // Setting the clock to 0 makes the next Update start it again from the timer's start
        // ticks.
        state->myFixedClock = 0;
    }
}

// Handles every queued event in one call. Fullscreen toggles between window modes 0 and 1, and any
// other mode throws. Each resolution event is applied at once, so two events in one frame resize
// twice.
void Engine::UpdateReceivedEvents()
{
    EngineState& state = *EngineState::Get();
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    CommonUtilities::Event event;
    while (state.myListener.PollEvent(event))
    {
        if (event.myId == Hash("TOGGLE_FULLSCREEN"))
        {
            const std::uint8_t mode = state.myWindow->GetWindowMode();
            if (mode == 1)
                state.myWindow->SetWindowMode(0);
            else if (mode == 0)
                state.myWindow->SetWindowMode(1);
            else
                throw std::runtime_error(
                    "Unimplemented WindowMode in Engine::UpdateReceivedEvents when event was TOGGLE_FULLSCREEN!");
        }
        else if (event.myId == Hash("TOGGLE_VSYNC"))
            graphics.myVSyncMode = graphics.myVSyncMode ? 0 : 1;
        else if (event.myId == Hash("CYCLE_RESOLUTION_UP") || event.myId == Hash("CYCLE_RESOLUTION_DOWN"))
        {
            // No mode to cycle through: the index would leave the list.
            if (state.myDisplayModes.empty())
                continue;
            const std::uint32_t count = static_cast<std::uint32_t>(state.myDisplayModes.size());
            std::uint32_t& index = state.myDisplayModeIndex;
            // The index wraps around. For example, with 3 modes, up from index 2 goes to 0 and
            // down from 0 goes to 2.
            if (event.myId == Hash("CYCLE_RESOLUTION_UP"))
                index = index >= count - 1 ? 0 : index + 1;
            else
                index = index == 0 ? count - 1 : index - 1;
            ApplyDisplayMode(state);
        }
    }
}
