#pragma once
// For the targets that need the engine as the game starts it: a run folder of the fuzzing
// process's own whose Settings.json names the repository's asset tree (shader includes are found
// next to each shader), every asset type registered and the tree scanned, the shader cache in the
// folder the fuzzer starts in, a hidden 320 x 180 offscreen window with the graphics engine on
// it, and an engine published with a timer, render data, a scene manager, the game options,
// physics and the 23 game-object factories; the game's script types and the level populator
// installed. Main thread, set up once per process and never torn down (the driver's allocations
// are not leak-checked).

#include "FuzzFile.h"

#include "app/AssetTypeRegistration.h"
#include "assets/AssetRegistry.h"
#include "engine/GameOptions.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/AudioLogCategories.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/FoundationLogCategories.h"
#include "foundation/GameLogCategories.h"
#include "foundation/GraphicsLogCategories.h"
#include "foundation/LogManager.h"
#include "foundation/PhysicsLogCategories.h"
#include "foundation/SceneLogCategories.h"
#include "foundation/Timer.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/records/RenderData.h"
#include "physics/PhysicsEngine.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "support/EngineTestAccess.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace Fuzz
{
struct EngineWorld
{
    Engine myEngine;
    Timer myTimer;
    RenderData myRenderData;
    SceneManager myScenes;
    GameOptions myOptions;
    PhysicsEngine myPhysics;
    GameObjectFactoryRegistry myFactories;
    std::shared_ptr<VimoWindow> myWindow;
};

template <typename... Categories>
void Silence(Categories&... someCategories)
{
    ((someCategories.myVerbosity = 0), ...);
}

// Aborts when the engine cannot start: a fuzzer without it would test nothing.
inline EngineWorld& StartEngine()
{
    static EngineWorld* world = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            std::abort();
        // The shader cache outlives the process (the fuzzing tree's folder it starts in): the
        // engine's shaders are compiled by the first run only.
        ShaderAsset::SetCacheFolder(std::filesystem::current_path() / "ShaderCache_Retail");
        const std::filesystem::path run = Folder() / "run";
        std::filesystem::create_directories(run);
        std::ofstream(run / "Settings.json")
            << R"({ "Window": { "DefaultSize": [320, 180] }, "Assets": { "RootPath": ")" << VIMO_ASSETS_DIR
            << "\" } }\n";
        std::filesystem::current_path(run);

        ScriptNodeLibrary::InstallRegistrars();
        RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
        RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
        ScriptGraphOutput::SetSink([](std::string_view) {});

        AssetRegistry* registry = AssetRegistry::Create();
        AssetTypeRegistration::AddIgnoredExtensions(*registry);
        AssetTypeRegistration::RegisterAssetTypes(*registry);
        registry->ScanAssetFolder();

        auto* built = new EngineWorld();
        built->myWindow = std::make_shared<VimoWindow>();
        built->myWindow->SetSize({320u, 180u});
        GraphicsEngine* graphics = GraphicsEngine::Create();
        if (!graphics->Initialize(built->myWindow->GetHWND()) || !built->myPhysics.Initialize())
            std::abort();
        EngineTestAccess::SetTimer(built->myEngine, &built->myTimer);
        EngineTestAccess::SetRenderData(built->myEngine, &built->myRenderData);
        EngineTestAccess::SetSceneManager(built->myEngine, &built->myScenes);
        EngineTestAccess::SetGameOptions(built->myEngine, &built->myOptions);
        EngineTestAccess::SetPhysicsEngine(built->myEngine, &built->myPhysics);
        EngineTestAccess::SetGameObjectFactoryRegistry(built->myEngine, &built->myFactories);
        EngineTestAccess::Publish(&built->myEngine);
        RegisterGameObjectFactories(built->myFactories);
        LevelPopulator::Install();
        InputSystem::Create()->SetWindow(built->myWindow);

        // Refusals and the warnings of what fuzzed content names are the normal outcome.
        Logger::LogManager::Get().Flush();
        Silence(LogAssetManager, LogAssets, LogJsonReader, LogEnemySettingsAsset, LogGraphicsEngine, LogRhi,
                LogStaticMesh, LogAnimatedMesh, LogAnimator, LogParticleSystem, LogSprite2D, LogDirectionalLight,
                LogPointLight, LogSpotLight, LogIncludeReflector, LogEngine, LogInput, LogWindow, LogScene, LogGame,
                LogGameObjectFactories, LogPlayerController, LogPlayerMovement, LogAnimatorComponent, LogBTRandom,
                LogPhysicsEngine, LogSoundComponent, LogAnimationSoundComponent, LogAudioManager);
        return built;
    }();
    return *world;
}
} // namespace Fuzz
