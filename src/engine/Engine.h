#pragma once
// The engine singleton as the libraries below the application see it: where the frame's shared
// services are. Every service is held by pointer and only declared here, and the accessors are
// inline, so a library that asks for a service links nothing above itself. Start-up, the frame
// and shutdown, which fill and empty these pointers, are compiled with the application
// (src/app/), WindowToBackBufferPosition with the renderer (src/graphics/).

#include "foundation/Timer.h"
#include "foundation/Vector.h"

#include <memory>

union SDL_Event;

struct GameOptions;
class GameObjectFactoryRegistry;
class PhysicsEngine;
class RenderData;
class SceneManager;
class VimoWindow;

namespace CommonUtilities
{
class ThreadPool;
}

// Fills the services of an engine and publishes it, for tests that run scenes without the
// application; defined in tests/support/.
struct EngineTestAccess;
// The application's record of the engine's members, which publishes this view.
struct EngineState;

class Engine
{
public:
    // Null until the application has published its engine (or a test its stand-in).
    static Engine* Get() { return ourInstance; }

    // Brings every engine service up on the main thread, in a fixed order, and publishes the
    // engine. False when the renderer or physics cannot start.
    static bool Initialize(std::shared_ptr<VimoWindow> aWindow);
    // Takes everything down again; true.
    static bool Shutdown();
    // One SDL event: the overlay, resizes, input.
    static void HandleSDLEvent(const SDL_Event* anEvent);
    // The overlay frame, the timer, input, scenes and the global events; false when the scene
    // stack is empty.
    static bool Update();
    // Records, executes and presents one frame.
    static void Render();
    // The engine's own option events: fullscreen, vertical sync, resolution cycling.
    static void UpdateReceivedEvents();
    // A frame that is not drawn: the submission lists cleared, expired debug lines dropped, queued
    // GPU objects made and the audio updated.
    static void EndFrameWithoutRender();
    // With a step above 0 the timer advances exactly that many seconds per update, so runs
    // repeat; 0 goes back to the clock.
    static void SetFixedTimeStep(float aSeconds);
    // Game publishes its option record once it exists, and null at shutdown.
    static void SetGameOptions(const GameOptions* someOptions);
    // A position in window pixels in back-buffer pixels; with aKeepY false y counts from the
    // bottom. (0, 0) while either size is 0.
    static CommonUtilities::Vector2<float> WindowToBackBufferPosition(const CommonUtilities::Vector2<float>& aPosition,
                                                                      bool aKeepY);

    std::shared_ptr<VimoWindow> GetWindow() const { return myWindow; }
    // Seconds, capped at 0.05; 0 without a timer.
    float GetDeltaTime() const { return myTimer ? myTimer->GetDeltaTime() : 0.0f; }
    // Seconds since the timer was made; 0 without a timer.
    float GetTotalTime() const { return myTimer ? myTimer->GetTotalTime() : 0.0f; }

    // Each is null when the engine runs without that service.
    Timer* GetTimer() const { return myTimer; }
    PhysicsEngine* GetPhysicsEngine() const { return myPhysicsEngine; }
    CommonUtilities::ThreadPool* GetThreadPool() const { return myThreadPool; }
    // Seconds each update advances the timer by; 0 while the timer follows the clock.
    float GetFixedTimeStep() const { return myFixedTimeStep; }
    SceneManager* GetSceneManager() const { return mySceneManager; }
    GameObjectFactoryRegistry* GetGameObjectFactoryRegistry() const { return myGameObjectFactoryRegistry; }
    RenderData* GetRenderData() const { return myRenderData; }

    // The game's option record; null until the game has published it.
    static const GameOptions* GetGameOptions() { return ourInstance ? ourInstance->myGameOptions : nullptr; }

private:
    friend struct EngineTestAccess;
    friend struct EngineState;

    static inline Engine* ourInstance = nullptr;

    std::shared_ptr<VimoWindow> myWindow;
    Timer* myTimer = nullptr;
    PhysicsEngine* myPhysicsEngine = nullptr;
    CommonUtilities::ThreadPool* myThreadPool = nullptr;
    SceneManager* mySceneManager = nullptr;
    GameObjectFactoryRegistry* myGameObjectFactoryRegistry = nullptr;
    RenderData* myRenderData = nullptr;
    const GameOptions* myGameOptions = nullptr;
    float myFixedTimeStep = 0.0f;
};
