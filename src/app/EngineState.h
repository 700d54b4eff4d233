#pragma once
// What the engine owns, in its order: made by Engine::Initialize, which publishes the Engine view
// of it, and deleted by Engine::Shutdown. Members die in reverse order after the render workers
// have ended, so no worker outlives what it reads.

#include "engine/Engine.h"
#include "foundation/Event.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/RenderWorkers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DebugDrawer;
class GameObjectFactoryRegistry;
class GraphicsCommandList;
class LightInstance;
class PhysicsEngine;
class RenderData;
class SceneManager;
class TextWidget;
class Timer;
class VimoWindow;
struct FrameRenderLists;

namespace CommonUtilities
{
class ThreadPool;
}

using DisplayMode = CommonUtilities::Vector2<unsigned int>;

struct EngineState
{
    // The modes the system reports for the primary display, in its order, duplicates included.
    using DisplayModeSource = std::vector<DisplayMode> (*)();

    // Throws std::runtime_error when a command list cannot be made.
    explicit EngineState(std::shared_ptr<VimoWindow> aWindow);
    ~EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // Null before Engine::Initialize has made the engine and after Engine::Shutdown.
    static EngineState* Get() { return ourInstance; }

    // Appends the source's modes, each size once, kept only within 1 % of aAspect when filtering.
    void CollectDisplayModes(bool aFilterByAspect, CommonUtilities::Vector2<float> anAspect);
    // The same over a given list of reported modes.
    static void AppendDisplayModes(std::vector<DisplayMode>& someModes, const std::vector<DisplayMode>& someReported,
                                   bool aFilterByAspect, CommonUtilities::Vector2<float> anAspect);
    // The first 1600 × 900 entry, else 0.
    static std::uint32_t FindStartDisplayModeIndex(const std::vector<DisplayMode>& someModes);
    // Where the display modes come from: SDL's modes of display 0 unless a test installed its own;
    // null goes back to SDL.
    static void SetDisplayModeSource(DisplayModeSource aSource);
    static std::vector<DisplayMode> QueryDisplayModes();

    std::shared_ptr<VimoWindow> myWindow;
    std::string myImGuiIniPath;
    std::unique_ptr<RenderData> myRenderData;
    std::unique_ptr<SceneManager> mySceneManager;
    std::unique_ptr<PhysicsEngine> myPhysicsEngine;
    std::unique_ptr<GameObjectFactoryRegistry> myGameObjectFactoryRegistry;
    std::unique_ptr<Timer> myTimer;
    std::unique_ptr<CommonUtilities::ThreadPool> myThreadPool;
    std::unique_ptr<DebugDrawer> myDebugDrawer;
    std::unique_ptr<TextWidget> myDebugText;
    CommonUtilities::TEventListener myListener;
    std::vector<DisplayMode> myDisplayModes;
    std::uint32_t myDisplayModeIndex = 0;
    std::unique_ptr<GraphicsCommandList> myMainCommandList;
    std::unique_ptr<GraphicsCommandList> myObjectsCommandList;
    std::unique_ptr<GraphicsCommandList> myShadowsCommandList;
    // The frame the workers read: set before they are woken, null once both are done.
    const FrameRenderLists* myFrameData = nullptr;
    RenderWorkers myRenderWorkers;

    // Seconds per update with a fixed step; 0 follows the clock.
    float myFixedTimeStep = 0.0f;
    std::int64_t myFixedClock = 0;
    bool myHasOverlay = false;
    // The last render's main-thread time before the lists are executed: its recording, including
    // the wait for the workers. Seconds.
    double myLastRecordSeconds = 0.0;
    // The view the libraries below see through Engine::Get.
    Engine myView;

    static inline EngineState* ourInstance = nullptr;
};

// Erases the point lights too far from the camera: 150 m within about 53 degrees of its forward
// axis, 15 m elsewhere. Other types stay. Order of the rest is kept.
void CullPointLights(std::vector<LightInstance>& someLights, const CommonUtilities::Matrix4x4<float>& aCameraTransform);
