#pragma once
// The game's levels built as a loading scene builds them, for the level tests and benchmarks: the
// game's run folder (build/bin: Settings.json and the generated content), the asset registry with
// every type, a graphics engine on a hidden window, physics, the game's script types, factories,
// population and scenes, published as the engine's. LevelN is made on a pool worker.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AssetTypeRegistration.h"
#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "foundation/ThreadPool.h"
#include "foundation/Timer.h"
#include "game/RegisterGameScenes.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/GraphicsEngine.h"
#include "physics/PhysicsEngine.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "support/EngineTestAccess.h"

namespace LevelWorld
{
inline const std::filesystem::path RunFolder = VIMO_RUN_FOLDER;
inline const std::filesystem::path LevelSources = VIMO_ASSETS_DIR "/Levels";

class World
{
public:
    // False, with anError, when the run folder, SDL or an engine cannot be had.
    bool Start(std::string& anError)
    {
        std::error_code error;
        std::filesystem::current_path(RunFolder, error);
        if (error || !std::filesystem::exists("Settings.json"))
        {
            anError = RunFolder.string() + " holds no Settings.json: build the content target first";
            return false;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            anError = std::string("SDL could not start: ") + SDL_GetError();
            return false;
        }
        static const bool scriptTypes = [] {
            ScriptNodeLibrary::InstallRegistrars();
            RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
            RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
            return true;
        }();
        (void)scriptTypes;
        if (!ScanRegistry(anError))
            return false;
        myWindow = std::make_shared<VimoWindow>();
        myWindow->SetSize({160u, 90u});
        if (!GraphicsEngine::Create()->Initialize(myWindow->GetHWND()) || !myPhysics.Initialize())
        {
            anError = "the graphics or physics engine could not be started";
            return false;
        }
        EngineTestAccess::SetTimer(myEngine, &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine, &myPhysics);
        EngineTestAccess::SetGameObjectFactoryRegistry(myEngine, &myFactories);
        EngineTestAccess::SetSceneManager(myEngine, &myScenes);
        EngineTestAccess::Publish(&myEngine);
        RegisterGameObjectFactories(myFactories);
        RegisterGameScenes(myScenes);
        LevelPopulator::Install();
        return true;
    }

    // A registry of its own, scanned anew: nothing loaded yet.
    bool ScanRegistry(std::string& anError)
    {
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
        AssetRegistry* registry = AssetRegistry::Create();
        AssetTypeRegistration::AddIgnoredExtensions(*registry);
        AssetTypeRegistration::RegisterAssetTypes(*registry);
        try
        {
            registry->ScanAssetFolder();
        }
        catch (const std::exception& anException)
        {
            anError = std::string("the asset folder could not be scanned: ") + anException.what();
            return false;
        }
        return true;
    }

    ~World()
    {
        Scene::SetLevelPopulator(nullptr);
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        EngineTestAccess::Publish(nullptr);
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // The registered scene ("Level1" ...) made on a worker of a two-thread pool, as the loading
    // scene makes it.
    std::unique_ptr<Scene> BuildOnWorker(const std::string& aSceneName)
    {
        CommonUtilities::ThreadPool pool(2);
        auto task = pool.AddTask([this, aSceneName] { return myScenes.CreateScene(aSceneName.c_str()).release(); });
        return std::unique_ptr<Scene>(task.GetResult());
    }

    // One frame of aScene with the clock moved on by aDeltaTime, so its physics steps run as in
    // the game (the first steps add what a worker built to the physics world).
    void Step(Scene& aScene, float aDeltaTime = 1.0f / 60.0f)
    {
        if (myNow == 0)
            myNow = myTimer.GetStartTicks();
        myNow += static_cast<std::int64_t>(static_cast<double>(aDeltaTime) * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
        aScene.Update(aDeltaTime);
    }

private:
    std::int64_t myNow = 0;
    std::shared_ptr<VimoWindow> myWindow;
    PhysicsEngine myPhysics;
    Timer myTimer;
    GameObjectFactoryRegistry myFactories;
    SceneManager myScenes;
    Engine myEngine;
};
} // namespace LevelWorld
