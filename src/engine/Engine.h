#pragma once
// The engine singleton as the libraries below the application see it: where the frame's shared
// services are. Every service is held by pointer and only declared here, and the accessors are
// inline, so a library that asks for a service links nothing above itself. Start-up, the frame
// and shutdown, which fill and empty these pointers, are compiled with the application.

struct GameOptions;
class GameObjectFactoryRegistry;
class PhysicsEngine;
class RenderData;
class SceneManager;
class Timer;

namespace CommonUtilities
{
class ThreadPool;
}

// Fills the services of an engine and publishes it, for tests that run scenes without the
// application; defined in tests/support/.
struct EngineTestAccess;

class Engine
{
public:
    // Null until the application has published its engine (or a test its stand-in).
    static Engine* Get() { return ourInstance; }

    // Each is null when the engine runs without that service.
    Timer* GetTimer() const { return myTimer; }
    PhysicsEngine* GetPhysicsEngine() const { return myPhysicsEngine; }
    CommonUtilities::ThreadPool* GetThreadPool() const { return myThreadPool; }
    SceneManager* GetSceneManager() const { return mySceneManager; }
    GameObjectFactoryRegistry* GetGameObjectFactoryRegistry() const { return myGameObjectFactoryRegistry; }
    RenderData* GetRenderData() const { return myRenderData; }

    // The game's option record; null until the game has published it.
    static const GameOptions* GetGameOptions() { return ourInstance ? ourInstance->myGameOptions : nullptr; }

private:
    friend struct EngineTestAccess;

    static inline Engine* ourInstance = nullptr;

    Timer* myTimer = nullptr;
    PhysicsEngine* myPhysicsEngine = nullptr;
    CommonUtilities::ThreadPool* myThreadPool = nullptr;
    SceneManager* mySceneManager = nullptr;
    GameObjectFactoryRegistry* myGameObjectFactoryRegistry = nullptr;
    RenderData* myRenderData = nullptr;
    const GameOptions* myGameOptions = nullptr;
};
