#include "game/LoadingScene.h"

#include "assets/AssetRegistry.h"
#include "engine/Engine.h"
#include "foundation/GameLogCategories.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/components/CameraComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/PopulateProgressGate.h"
#include "scene/SceneManager.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"
#include "ui/UI_Object2D.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace
{
constexpr CommonUtilities::StringId IdOf(std::uint32_t aHash)
{
    CommonUtilities::StringId id;
    id.myHash = aHash;
    return id;
}
// Posted by another system next to the progress; the loading screen does not act on it.
constexpr CommonUtilities::StringId UnusedLoadingEventId = IdOf(0xb99cb0e1u);
constexpr CommonUtilities::StringId PopulateProgressId = IdOf(Scene::EventPopulateProgressId);
constexpr float FullTurn = 6.2831855f; // radians

SceneManager* EngineSceneManager()
{
    Engine* engine = Engine::Get();
    return engine != nullptr ? engine->GetSceneManager() : nullptr;
}

// A run at a fixed step waits for its build each frame, so the build must never wait for it.
bool IsFixedStep()
{
    Engine* engine = Engine::Get();
    return engine != nullptr && engine->GetFixedTimeStep() > 0.0f;
}
} // namespace

LoadingScene::LoadingScene() : Scene(false)
{
}

LoadingScene::~LoadingScene()
{
    // Nothing draws the build's progress any more: it must not wait for that.
    if (myGate)
        myGate->SetPaced(false);
    if (myPendingBuild.IsReady() && !myPendingBuild.GetResult())
        return;
    if (SceneManager* scenes = EngineSceneManager())
    {
        scenes->AdoptUnclaimedBuild(std::move(myPendingBuild));
        return;
    }
    // No manager to hand it to: wait here, on the main thread, so the worker never deletes it.
    std::unique_ptr<Scene> built = std::move(myPendingBuild.GetResult());
}

void LoadingScene::LoadScene(const char* aSceneName)
{
    Engine* engine = Engine::Get();
    SceneManager* scenes = EngineSceneManager();
    CommonUtilities::ThreadPool* pool = engine != nullptr ? engine->GetThreadPool() : nullptr;
    if (scenes == nullptr || pool == nullptr || aSceneName == nullptr)
    {
        LogGame.Log(Logger::LogLevel::Error,
                    "Failed to load scene '{}'! The engine has no scene manager or thread pool.",
                    aSceneName != nullptr ? aSceneName : "");
        return;
    }
    // The previous build, if any, is no longer wanted; its scene must still die on this thread.
    if (myGate)
        myGate->SetPaced(false);
    if (!myPendingBuild.IsReady() || myPendingBuild.GetResult())
        scenes->AdoptUnclaimedBuild(std::move(myPendingBuild));
    myGate = std::make_shared<PopulateProgressGate>();
    UpdatePacing();
    myPendingBuild = pool->AddTask<std::unique_ptr<Scene>>(
        std::function<std::unique_ptr<Scene>()>([scenes, name = std::string(aSceneName), gate = myGate]() {
            const PopulateProgressGate::Scope paced(gate);
            return scenes->CreateScene(name.c_str());
        }));
}

void LoadingScene::OnPushed()
{
    myEventListener.Subscribe(PopulateProgressId);
    myEventListener.Subscribe(UnusedLoadingEventId);

    UIManager* ui = UIManager::Of(this);
    AssetRegistry* registry = AssetRegistry::Get();
    if (ui != nullptr && registry != nullptr)
    {
        ui->SetLayout(registry->GetAsset<UILayoutAsset>("UI_Loading"));
        ui->BuildFromLayout();
    }

    GameObject* camera = GetGameObjectManager()->CreateGameObject("Camera");
    camera->AddComponent<CameraComponent>()->SetActive(true);

    if (ui == nullptr)
        return;
    myProgressBar = ui->GetVisual(LoadingUI::ProgressBar.myName);
    mySpinner = ui->GetButton(LoadingUI::Spinner.myName);
    if (myProgressBar != nullptr && myProgressBar->GetSprite())
    {
        Sprite2D& sprite = *myProgressBar->GetSprite();
        sprite.SetTextureRect({0.0f, 0.0f}, {0.0f, 1.0f});
        myBarFullWidth = sprite.GetVertex().mySize.x;
        myBarFullHeight = sprite.GetVertex().mySize.y;
        // As a progress of 0 leaves it: a full-width bar showing no texture would smear the
        // texture's first column across the frame until the first event.
        sprite.SetNormalizedSize(0.0f, myBarFullHeight);
    }
}

void LoadingScene::OnActivate(bool)
{
    myWasDrawn = false;
    mySawReady = false;
    myIsActive = true;
    UpdatePacing();
}

void LoadingScene::OnDeactivate(bool)
{
    myIsActive = false;
    UpdatePacing();
}

void LoadingScene::UpdatePacing()
{
    if (myGate)
        myGate->SetPaced(myIsActive && !IsFixedStep());
}

bool LoadingScene::OnUpdate(float aDeltaTime)
{
    bool barMoved = false;
    bool progressed = false;
    float lastProgress = 0.0f;
    CommonUtilities::Event event;
    while (myEventListener.PollEvent(event))
    {
        if (event.myId != PopulateProgressId)
            continue;
        const auto* progress = std::any_cast<Scene::EventPopulateProgress>(&event.myPayload);
        if (progress == nullptr)
            continue;
        progressed = true;
        lastProgress = progress->myFraction;
        if (myProgressBar == nullptr || !myProgressBar->GetSprite())
            continue;
        barMoved = true;
        const float p = progress->myFraction;
        Sprite2D& sprite = *myProgressBar->GetSprite();
        sprite.SetTextureRect({0.0f, 0.0f}, {std::clamp(p, 0.0f, 1.0f), 1.0f});
        sprite.SetNormalizedSize(p * myBarFullWidth, myBarFullHeight);
    }

    if (mySpinner != nullptr && mySpinner->GetSprite())
    {
        Sprite2D& sprite = *mySpinner->GetSprite();
        sprite.SetRotation(std::fmod(sprite.GetVertex().myRotation + aDeltaTime, FullTurn));
    }

    // This frame draws the progress that arrived: a build waiting for it goes on.
    if (progressed && myGate)
        myGate->Shown(lastProgress);
    else if (myGate)
        myGate->Frame();

    // The worker posts its last progress just before it finishes, so those events arrive at the
    // end of the frame that first sees the build ready. While the screen is shown the hand-over
    // waits for the next update and, when that one moved the bar, one more, so the bar is drawn
    // with the last progress. After a cover (or before the first frame) nothing of it was shown,
    // and the hand-over is at once.
    // At a fixed step a run must repeat frame for frame, whatever the machine's load: the frame
    // waits for the build, so the hand-over never depends on how fast the worker was.
    if (IsFixedStep())
    {
        UpdatePacing();
        (void)myPendingBuild.GetResult();
    }
    const bool ready = myPendingBuild.IsReady();
    const bool holdForTheBar = myWasDrawn && (!mySawReady || barMoved);
    myWasDrawn = true;
    mySawReady = ready;
    if (ready && !holdForTheBar)
    {
        if (SceneManager* scenes = EngineSceneManager())
        {
            scenes->Pop();
            if (std::unique_ptr<Scene> built = std::move(myPendingBuild.GetResult()))
                scenes->Push(std::move(built));
        }
    }
    return false;
}
