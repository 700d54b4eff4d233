#pragma once
// The tests' way into the engine singleton: one engine object whose services the test owns,
// published as Engine::Get for the scope of a fixture. Not a second engine: the application
// never builds one of these.

#include "engine/Engine.h"

struct EngineTestAccess
{
    static void SetTimer(Engine& aEngine, Timer* aTimer) { aEngine.myTimer = aTimer; }
    static void SetFixedTimeStep(Engine& aEngine, float aSeconds) { aEngine.myFixedTimeStep = aSeconds; }
    static void SetPhysicsEngine(Engine& aEngine, PhysicsEngine* aPhysics) { aEngine.myPhysicsEngine = aPhysics; }
    static void SetThreadPool(Engine& aEngine, CommonUtilities::ThreadPool* aPool) { aEngine.myThreadPool = aPool; }
    static void SetSceneManager(Engine& aEngine, SceneManager* aManager) { aEngine.mySceneManager = aManager; }
    static void SetGameObjectFactoryRegistry(Engine& aEngine, GameObjectFactoryRegistry* aRegistry)
    {
        aEngine.myGameObjectFactoryRegistry = aRegistry;
    }
    static void SetRenderData(Engine& aEngine, RenderData* aRenderData) { aEngine.myRenderData = aRenderData; }
    static void SetGameOptions(Engine& aEngine, const GameOptions* someOptions) { aEngine.myGameOptions = someOptions; }
    static void Publish(Engine* aEngine) { Engine::ourInstance = aEngine; }
};

namespace TestSupport
{
// Published from construction to destruction; the services start null and are set by the test.
class ScopedEngine
{
public:
    ScopedEngine() { EngineTestAccess::Publish(&myEngine); }
    ~ScopedEngine() { EngineTestAccess::Publish(nullptr); }
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;

    Engine& Get() { return myEngine; }

private:
    Engine myEngine;
};
} // namespace TestSupport
