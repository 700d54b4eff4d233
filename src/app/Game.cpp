/*
 * Starts the game on top of the engine, runs its frame loop and shuts everything down again, with
 * one Game per process held in ourInstance. Initialize reads the window settings, starts SDL,
 * opens the window and starts the engine. It then registers script types, object factories and
 * scenes, and pushes the main menu with the splash video above it; a missing menu level undoes all
 * of this through Shutdown. Run pumps SDL events, updates and renders until a quit event or a
 * failed update, and applies option toggles from the listener to myOptions, which the engine reads
 * through Engine::SetGameOptions.
 */
#include "app/Game.h"

#include "app/GameRunHooks.h"
#include "app/WindowSettings.h"

#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "assets/CursorAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "engine/Engine.h"
#include "engine/InputActionName.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/GameLogCategories.h"
#include "game/MainMenuScene.h"
#include "game/RegisterGameScenes.h"
#include "game/VideoScene.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "graphics/GraphicsEngine.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/SceneUIManager.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "ui/UIManager.h"
#include "video/VideoAsset.h"

#include <SDL.h>

#include <any>
#include <filesystem>

using Logger::LogLevel;

#ifndef VIMO_APP_IDENTIFIER
// Build-time defaults, used only when the build does not define these macros.
#define VIMO_APP_IDENTIFIER "org.vimo.drennick-tolvane"
#endif
#ifndef VIMO_APP_URL
#define VIMO_APP_URL ""
#endif
#ifndef VIMO_APP_CREATOR
#define VIMO_APP_CREATOR ""
#endif

namespace
{
using Hash = CommonUtilities::TStringHash<char>;
constexpr Hash EventToggleCameraShake{"TOGGLE_CAMERA_SHAKE"};
constexpr Hash EventChangeCamSensitivity{"CHANGE_CAM_SENSITIVITY"};
constexpr Hash EventToggleFullscreen{"TOGGLE_FULLSCREEN"};
constexpr Hash EventToggleVSync{"TOGGLE_VSYNC"};

// Taken from CodeAssetNames so that each name is spelled in one place.
constexpr const char* GameCursor = CodeAssetNames::GameCursor.myName;
constexpr const char* MainMenuLevel = CodeAssetNames::MainMenuLevel.myName;

bool VideoDriverMakesCursors()
{
    // Probes with a throwaway 1 × 1 RGBA surface and cursor, both freed before returning.
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixel)
        return true; // not known: the cursor asset reports what fails
    SDL_Cursor* cursor = SDL_CreateColorCursor(pixel, 0, 0);
    SDL_FreeSurface(pixel);
    // A surface without a cursor means the driver itself cannot make one.
    if (!cursor)
        return false;
    SDL_FreeCursor(cursor);
    return true;
}

// __DATE__ pads a one-digit day with a space: "Dec  5 2026" becomes "Dec 05 2026".
std::string BuildDate()
{
    std::string date = __DATE__;
    if (date.size() > 4 && date[4] == ' ')
        date[4] = '0';
    return date;
}
} // namespace

const Game::AppMetadata& Game::GetAppMetadata()
{
    // Built once, on the first call; the date is the compile date of this translation unit.
    static const AppMetadata metadata{"Drennick_Tolvane", BuildDate(),     VIMO_APP_IDENTIFIER, "game",
                                      VIMO_APP_URL,       VIMO_APP_CREATOR};
    return metadata;
}

Game::Game(std::shared_ptr<VimoWindow> aWindow) : myWindow(std::move(aWindow))
{
    // The engine subscribes to the fullscreen and vsync events too, so both see each toggle; this
    // listener only keeps myOptions in step.
    for (Hash id : {EventToggleCameraShake, EventChangeCamSensitivity, EventToggleFullscreen, EventToggleVSync})
        myListener.Subscribe(id);
}

Game::~Game() = default;

bool Game::Initialize(char** /*someArgv*/, std::uint64_t /*anArgc*/)
{
    if (ourInstance)
    {
        LogGame.Log(LogLevel::Error, "Failed to initialize Game! Game was already initialized.");
        return false;
    }
    // A window section that cannot be read ends the start-up here, through the exception, as the
    // asset root's refusals do: a window of another size than the file says is no start either.
    const WindowSettings settings = WindowSettings::Read(std::filesystem::current_path() / "Settings.json");
    // The settings are read before SDL starts, so a bad file throws while nothing has yet been
    // started that would need undoing.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    {
        LogGame.Log(LogLevel::Fatal, "Failed to initialize SDL!");
        return false;
    }

    auto window = std::make_shared<VimoWindow>();
    window->SetSize({settings.myWidth, settings.myHeight});
    window->CenterWindowPos();
    // Window mode 1 is the value the options later read back as fullscreen.
    if (settings.myStartInFullscreen)
        window->SetWindowMode(1);
    window->SetTitle(settings.myTitle);
    window->Show(true);

    if (!Engine::Initialize(window))
    {
        LogGame.Log(LogLevel::Fatal, "Failed to initialize Engine!");
        return false;
    }

    const AppMetadata& metadata = GetAppMetadata();
    SDL_SetHint(SDL_HINT_APP_NAME, metadata.myName.c_str());

    // Set only after the engine is up; Shutdown needs it, which lets the menu-level failure below
    // use Shutdown to undo the engine and SDL.
    ourInstance = new Game(window);
    Game& game = *ourInstance;
    AssetRegistry& registry = *AssetRegistry::Get();
    Engine& engine = *Engine::Get();

    // A headless driver (offscreen) makes no cursors: that is said once, not as a failed asset.
    if (VideoDriverMakesCursors())
        window->SetCursor(registry.GetAsset<CursorAsset>(GameCursor, true, false));
    else
        LogGame.Log(LogLevel::Warning, "The video driver '{}' has no cursors; the game's cursor '{}' is not set.",
                    SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none", GameCursor);
    InputSystem::Get()->AddInputMap("Game", registry.GetAsset<InputMapAsset>(InputMapOrder[2], true, false));

    // The schema lives for the process: a second start-up in one process (the tests) adds nothing.
    static const bool scriptTypesRegistered = [] {
        ScriptNodeLibrary::InstallRegistrars();
        RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
        RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
        return true;
    }();
    (void)scriptTypesRegistered;

    RegisterGameObjectFactories(*engine.GetGameObjectFactoryRegistry());

    SceneManager& scenes = *engine.GetSceneManager();
    RegisterGameScenes(scenes);

    // Scenes built from here on, on this thread or the pool's, get the UI library's manager and
    // the gameplay library's population.
    SceneUIManager::InstallFactory(&UIManager::Create);
    LevelPopulator::Install();

    std::shared_ptr<LevelAsset> menuLevel = registry.GetAsset<LevelAsset>(MainMenuLevel, true, false);
    if (!menuLevel || !menuLevel->myResource)
    {
        // Without it the splash would play to an empty stack and the run would end as if played.
        LogGame.Log(LogLevel::Error, "Failed to load the Main Menu Level '{}'! The game cannot start without it.",
                    MainMenuLevel);
        Shutdown();
        return false;
    }
    // The menu is pushed and populated first, and the splash is pushed after it, so the splash
    // sits above the menu on the stack.
    Scene* menu = scenes.Push(std::make_unique<MainMenuScene>());
    menu->Populate(*menuLevel->myResource, nullptr, nullptr);

    auto splash = std::make_unique<VideoScene>();
    VideoScene* splashScene = splash.get();
    scenes.Push(std::move(splash));
    splashScene->SetVideo(registry.GetAsset<VideoAsset>("VID_SplashScreen", true, false));

    // Options start from the actual state of the graphics engine and the window, not from the
    // settings file; the pointer handed to the engine stays valid until Shutdown clears it.
    game.myOptions.myVSync = GraphicsEngine::Get()->myVSyncMode != 0;
    game.myOptions.myFullscreen = window->GetWindowMode() == 1;
    game.myOptions.myCameraShake = true;
    game.myOptions.myCameraSensitivity = scenes.GetCameraSensitivity();
    Engine::SetGameOptions(&game.myOptions);
    return true;
}

bool Game::Run()
{
    // Read once, so hooks installed while the loop runs are not seen until the next Run.
    GameRunHooks* hooks = ourRunHooks;
    while (!myShouldQuit)
    {
        // Pre-incremented, so the first frame passed to the hooks is one more than the count held
        // before the loop.
        const std::uint64_t frame = ++myFrameCount;
        if (hooks)
            hooks->BeforeFrame(frame);
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            Engine::HandleSDLEvent(&event);
            if (event.type == SDL_QUIT)
                myShouldQuit = true;
        }
        // Asked before the engine updates, so a hook decides each frame's rendering in advance.
        const bool render = !hooks || hooks->ShouldRender(frame);
        // A failed update still renders once and then ends the loop, after AfterFrame has run.
        if (Engine::Update())
        {
            myWindow->ReapplyCursor();
            CommonUtilities::Event optionEvent;
            // Option events are drained after the engine update, so toggles raised during that
            // update are applied in the same frame.
            while (myListener.PollEvent(optionEvent))
                HandleOptionEvent(optionEvent);
            if (render)
                Engine::Render();
            else
                Engine::EndFrameWithoutRender();
        }
        else
        {
            Engine::Render();
            myShouldQuit = true;
        }
        if (hooks)
            hooks->AfterFrame(frame);
    }
    // AfterRun gets the total count, which includes the frame that ended the loop.
    if (hooks)
        hooks->AfterRun(myFrameCount);
    return true;
}

void Game::HandleOptionEvent(const CommonUtilities::Event& anEvent)
{
    // Each toggle only flips the stored flag; the engine's own state is not touched here.
    if (anEvent.myId == EventToggleFullscreen)
        myOptions.myFullscreen = !myOptions.myFullscreen;
    else if (anEvent.myId == EventToggleVSync)
        myOptions.myVSync = !myOptions.myVSync;
    else if (anEvent.myId == EventToggleCameraShake)
        myOptions.myCameraShake = !myOptions.myCameraShake;
    else if (anEvent.myId == EventChangeCamSensitivity)
    {
        // Anything but a float would end the game; it is only reported.
        if (const float* sensitivity = std::any_cast<float>(&anEvent.myPayload))
            myOptions.myCameraSensitivity = *sensitivity;
        else
            LogGame.Log(LogLevel::Warning, "CHANGE_CAM_SENSITIVITY without a float payload ignored (it holds '{}').",
                        anEvent.myPayload.has_value() ? anEvent.myPayload.type().name() : "nothing");
    }
}

bool Game::Shutdown()
{
    if (!ourInstance)
    {
        LogGame.Log(LogLevel::Error, "Failed to shutdown Game! Game was uninitialized or already shutdown.");
        return false;
    }
    // Cleared before the engine goes, because myOptions dies with the Game deleted below.
    Engine::SetGameOptions(nullptr);
    // An engine failure is only logged; the Game is still torn down and true is returned.
    if (!Engine::Shutdown())
        LogGame.Log(LogLevel::Error, "Failed to shutdown Engine!");
    // SDL_Quit runs after Engine::Shutdown, which shuts down the overlay's SDL backend first.
    SDL_Quit();
    delete ourInstance;
    ourInstance = nullptr;
    return true;
}
