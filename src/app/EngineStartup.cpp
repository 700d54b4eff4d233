// Engine start-up and shutdown: every service in a fixed order on the main thread.

#include "app/AssetTypeRegistration.h"
#include "app/EngineState.h"
#include "app/StartUpChecks.h"
#include "app/WindowSettings.h"

#include "assets/AssetRegistry.h"
#include "assets/InputMapAsset.h"
#include "audio/AudioManager.h"
#include "engine/InputActionName.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/ThreadPool.h"
#include "foundation/Timer.h"
#include "graphics/FrameRecorder.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/TextWidget.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "physics/PhysicsEngine.h"
#include "scene/SceneManager.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>

using Logger::LogLevel;

namespace
{
std::filesystem::path ExecutableFolder()
{
    std::filesystem::path folder;
    if (char* basePath = SDL_GetBasePath())
    {
        folder = basePath;
        SDL_free(basePath);
    }
    return folder;
}

void RenderObjectsBody(EngineState& aState)
{
    FrameRecorder::RecordObjects(*GraphicsEngine::Get(), *aState.myObjectsCommandList, *aState.myFrameData,
                                 aState.myTimer->GetTotalTime(), aState.myTimer->GetDeltaTime());
}

void RenderShadowsBody(EngineState& aState)
{
    FrameRecorder::RecordShadows(*GraphicsEngine::Get(), *aState.myShadowsCommandList, *aState.myFrameData,
                                 aState.myTimer->GetTotalTime(), aState.myTimer->GetDeltaTime());
}
} // namespace

bool Engine::Initialize(std::shared_ptr<VimoWindow> aWindow)
{
    if (EngineState::Get())
    {
        LogEngine.Log(LogLevel::Error, "Engine::Initialize called while an engine exists!");
        return false;
    }
    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    // A run folder or asset root that cannot give the game its content (no Settings.json, one that
    // does not parse, no root folder, content never made or made in part) ends the start-up
    // through the exception, said once, before anything is loaded from it; the next start-up in
    // this process begins without a registry.
    try
    {
        const std::filesystem::path workingFolder = std::filesystem::current_path();
        const std::filesystem::path executableFolder = ExecutableFolder();
        StartUpChecks::CheckSettingsFile(workingFolder, executableFolder);
        registry->ScanAssetFolder([&workingFolder](const std::filesystem::path& aRoot) {
            StartUpChecks::CheckContent(aRoot, workingFolder / "Settings.json");
        });
    }
    catch (...)
    {
        AssetRegistry::Destroy();
        throw;
    }

    GraphicsEngine* graphics = GraphicsEngine::Create();
    bool graphicsReady = graphics->Initialize(aWindow->GetHWND());
    // A size the settings allow may still be more than the driver makes: once more at the default.
    const WindowSettings defaults;
    const CommonUtilities::Vector2<int> size = aWindow->GetSize();
    if (!graphicsReady &&
        (size.x != static_cast<int>(defaults.myWidth) || size.y != static_cast<int>(defaults.myHeight)))
    {
        LogEngine.Log(LogLevel::Warning, "The back buffer could not be made at {}x{}; trying the default size {}x{}.",
                      size.x, size.y, defaults.myWidth, defaults.myHeight);
        GraphicsEngine::Destroy();
        aWindow->SetSize({defaults.myWidth, defaults.myHeight});
        aWindow->CenterWindowPos();
        graphics = GraphicsEngine::Create();
        graphicsReady = graphics->Initialize(aWindow->GetHWND());
    }
    if (!graphicsReady)
    {
        LogEngine.Log(LogLevel::Error, "Failed to initialize GraphicsEngine!");
        return false;
    }

    AudioManager::GetInstance()->Init();

    auto state = std::make_unique<EngineState>(aWindow);
    EngineState::ourInstance = state.release();
    EngineState& engine = *EngineState::ourInstance;
    ourInstance = &engine.myView;

    if (!engine.myPhysicsEngine->Initialize())
    {
        LogEngine.Log(LogLevel::Error, "Failed to initialize PhysicsEngine!");
        return false;
    }

    engine.myDebugText = std::make_unique<TextWidget>("Debug Text");
    engine.myDebugText->SetFont(registry->GetAsset<FontAsset>("F_CascadiaCode", true, false));
    engine.myDebugText->SetMaterial(registry->GetAsset<MaterialAsset>("M_CascadiaCode", true, false));
    engine.myDebugText->SetPosition({10.0f, 10.0f});
    engine.myDebugText->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    engine.myDebugText->SetSize({1600.0f, 900.0f});

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without NavNoCaptureKeyboard the overlay claims the keyboard whenever any of its windows has
    // focus, its own fallback window included, and the game stops seeing keys after one frame.
    io.ConfigFlags |=
        ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad | ImGuiConfigFlags_NavNoCaptureKeyboard;
    engine.myImGuiIniPath = (std::filesystem::current_path() / "imgui.ini").string();
    io.IniFilename = engine.myImGuiIniPath.c_str();
    ImGui_ImplSDL2_InitForOpenGL(aWindow->GetSDLWindow(), SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 450");
    engine.myHasOverlay = true;

    InputSystem* input = InputSystem::Create();
    input->SetWindow(aWindow);
    input->AddInputMap("EngineMap", registry->GetAsset<InputMapAsset>(InputMapOrder[0], true, false));
    input->AddInputMap("UIMap", registry->GetAsset<InputMapAsset>(InputMapOrder[1], true, false));

    for (const char* id : {"CYCLE_RESOLUTION_UP", "CYCLE_RESOLUTION_DOWN", "TOGGLE_FULLSCREEN", "TOGGLE_VSYNC"})
        engine.myListener.Subscribe(CommonUtilities::TStringHash<char>(id));

    engine.myRenderWorkers.Start([&engine] { RenderObjectsBody(engine); }, [&engine] { RenderShadowsBody(engine); });
    return true;
}

bool Engine::Shutdown()
{
    EngineState* engine = EngineState::Get();
    if (!engine)
    {
        LogEngine.Log(LogLevel::Error, "Engine::Shutdown called without an engine!");
        return false;
    }
    // A running job such as a level build ends before any scene is destroyed.
    engine->myThreadPool->Stop();
    engine->mySceneManager->PopAll();
    engine->mySceneManager->Update(0.0f);

    if (engine->myHasOverlay)
    {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        engine->myHasOverlay = false;
    }
    InputSystem::Destroy();
    AudioManager::GetInstance()->Shutdown();
    // The command lists belong to the RHI the graphics engine destroys; the workers, which record
    // on them, end first.
    engine->myRenderWorkers.Stop();
    GraphicsEngine::Destroy();
    AssetRegistry::Destroy();
    delete engine;
    return true;
}

void Engine::SetGameOptions(const GameOptions* someOptions)
{
    if (ourInstance)
        ourInstance->myGameOptions = someOptions;
}
