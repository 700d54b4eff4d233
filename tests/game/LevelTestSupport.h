#pragma once
// The level, loading and test scenes on a temporary asset tree: the source shaders, materials,
// layouts and input maps, the generated textures, layouts and menu levels, a few camera-sequence
// files; a hidden window with the graphics engine; per test an engine with physics, a thread pool,
// a stepped timer, the render data, the scene manager with the game's scenes, the UI factory and
// the input system with "INPUT_Game".

#include "graphics/EngineTreeSupport.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "audio/AudioManager.h"
#include "engine/GameOptions.h"
#include "engine/InputSystem.h"
#include "foundation/Event.h"
#include "foundation/ThreadPool.h"
#include "foundation/Timer.h"
#include "game/RegisterGameScenes.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/records/RenderData.h"
#include "physics/PhysicsEngine.h"
#include "scene/NavMeshAsset.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/SceneUIManager.h"
#include "support/EngineTestAccess.h"
#include "ui/UIManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace LevelTest
{
// Polls until aDone holds, running anEach (a frame, say) between polls; false only past a minute:
// a pool worker's build may take many times its usual time on a loaded machine or under a
// sanitizer, and what the caller checks is that it ends, not how fast.
template <typename Done, typename Each>
bool WaitUntil(Done aDone, Each anEach)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!aDone())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        anEach();
    }
    return true;
}
template <typename Done>
bool WaitUntil(Done aDone)
{
    return WaitUntil(aDone, [] {});
}

constexpr unsigned Width = 640;
constexpr unsigned Height = 360;
constexpr float Frame = 1.0f / 60.0f;

inline void PostCheckpoint(std::any aPayload)
{
    CommonUtilities::TGlobalEventManager::Get()->QueueEvent("CHECKPOINT_TRIGGER", aPayload);
}

class Fixture : public GraphicsTest::EngineTreeSuite
{
public:
    static void SetUpTestSuite() { SetUpTree({}, {}); }
    // The tree above, with what a suite copies in beside it and the asset types it reads.
    static void SetUpTree(const std::function<void(GraphicsTest::EngineTree&)>& aCopyMore,
                          const std::function<void(AssetRegistry&)>& aRegisterMore)
    {
        ASSERT_NO_FATAL_FAILURE(StartTree());
        ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        ourTree->CopySource("Materials/M_DefaultUIMaterial.json", "Materials/M_DefaultUIMaterial.json");
        ourTree->CopySource("Materials/M_Fade.json", "Materials/M_Fade.json");
        ourTree->CopySource("Materials/M_Screen_Black.json", "Materials/M_Screen_Black.json");
        ourTree->CopySource("UI", "UI", std::filesystem::copy_options::recursive);
        ourTree->CopySource("Input/INPUT_Game.jsonc", "Input/INPUT_Game.jsonc");
        ourTree->CopyGenerated("Textures");
        ourTree->CopyGenerated("UI");
        ourTree->CopyGenerated("Levels", [](const std::filesystem::path& aFile) {
            return aFile.filename().string().find("Menu") != std::string::npos;
        });
        const std::string sequence = R"({ "Source": "Maya", "FrameRate": 30, "SequenceType": 1, "FocusType": 1,
            "ReferenceObject": "Player", "LookAtObject": "Boss", "NextSequence": "CSQ_B",
            "Frames": [ { "Time": 0.0, "Position": [0, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "Linear" },
                        { "Time": 1.0, "Position": [100, 0, 0], "Rotation": [1, 0, 0, 0], "Easing": "Linear" } ] })";
        ourTree->WriteAsset("CameraSequences/CSQ_A.JSON", sequence);
        ourTree->WriteAsset("CameraSequences/sub/CSQ_B.json", sequence);
        ourTree->WriteAsset("CameraSequences/Other.json", sequence);
        ourTree->WriteAsset("CameraSequences/CSQ_C.txt", sequence);
        if (aCopyMore)
            aCopyMore(*ourTree);
        ourTree->Scan([&aRegisterMore](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<NavMeshAsset>(".bnm");
            aRegistry.RegisterAssetType<LevelAsset>(".bl");
            aRegistry.RegisterAssetType<MaterialAsset>(".json");
            aRegistry.RegisterAssetType<UILayoutAsset>(".json");
            aRegistry.RegisterAssetType<ButtonSFXAsset>(".json");
            aRegistry.RegisterAssetType<CameraSequenceAsset>(".json");
            aRegistry.RegisterAssetType<InputMapAsset>(".jsonc");
            if (aRegisterMore)
                aRegisterMore(aRegistry);
        });
        ourWindow = std::make_shared<VimoWindow>();
        ourWindow->SetSize({Width, Height});
        ourIsReady = GraphicsEngine::Create()->Initialize(ourWindow->GetHWND());
    }
    static void TearDownTestSuite()
    {
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        ourWindow.reset();
        EngineTreeSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ourIsReady);
        ASSERT_TRUE(myPhysics.Initialize());
        EngineTestAccess::SetTimer(myEngine.Get(), &myTimer);
        EngineTestAccess::SetPhysicsEngine(myEngine.Get(), &myPhysics);
        EngineTestAccess::SetThreadPool(myEngine.Get(), &myPool);
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        EngineTestAccess::SetSceneManager(myEngine.Get(), myScenes.get());
        EngineTestAccess::SetGameOptions(myEngine.Get(), &myOptions);
        myNow = myTimer.GetStartTicks();
        SceneUIManager::InstallFactory(&UIManager::Create);
        RegisterGameScenes(*myScenes);
        myInput = InputSystem::Create();
        ASSERT_NE(myInput, nullptr);
        myInput->SetWindow(ourWindow);
        ASSERT_TRUE(myInput->AddInputMap("Game", AssetRegistry::Get()->GetAsset<InputMapAsset>("INPUT_Game")));
        // Events of earlier tests must not reach this one's listeners.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
    void TearDown() override
    {
        myScenes.reset();
        InputSystem::Destroy();
        AudioManager::Shutdown();
        SceneUIManager::InstallFactory(nullptr);
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }

    // One engine frame: input, the scene stack, then the global events, as the engine runs them.
    void Step(float aDeltaTime = Frame)
    {
        myRenderData.Clear();
        SDL_PumpEvents();
        myInput->Update();
        myNow += static_cast<std::int64_t>(static_cast<double>(aDeltaTime) * 1e9 + 0.5);
        myTimer.UpdateAt(myNow);
        myScenes->Update(aDeltaTime);
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
    }
    void Steps(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            Step();
    }
    void TapKey(SDL_Scancode aKey)
    {
        myInput->HandleSDLEvent(EngineTest::KeyEvent(aKey, true));
        Step();
        myInput->HandleSDLEvent(EngineTest::KeyEvent(aKey, false));
        Step();
    }
    Scene* Top() const { return myScenes->GetScene(myScenes->GetStackSize() - 1); }
    template <typename T>
    T* PushAndStep(std::unique_ptr<T> aScene)
    {
        T* scene = aScene.get();
        myScenes->Push(std::move(aScene));
        Step();
        return scene;
    }

    TestSupport::LogCapture myLog;
    PhysicsEngine myPhysics;
    Timer myTimer;
    CommonUtilities::ThreadPool myPool{2};
    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    std::unique_ptr<SceneManager> myScenes = std::make_unique<SceneManager>();
    GameOptions myOptions;
    InputSystem* myInput = nullptr;
    std::int64_t myNow = 0;

    static inline std::shared_ptr<VimoWindow> ourWindow;
};
} // namespace LevelTest
