/*
 * Turns contact with the owner's physics actor into a timed fade to black followed by a scene
 * change. OnStart hooks a listener to the actor's event manager for collision and trigger enter.
 * Update drains that listener each frame and, once any such event has arrived, builds a
 * screen-sized overlay on the first triggered frame, raises its tint alpha with the elapsed time
 * and calls ChangeScene when the fade time has passed. myIsTriggered latches on and myIsDone stops
 * all further work, so the exit fires at most once.
 */
#include "gameplay/interactables/LevelExitComponent.h"

#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "engine/Engine.h"
#include "foundation/GameLogCategories.h"
#include "foundation/Vector.h"
#include "graphics/GameGraphics.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/MaterialAsset.h"
#include "physics/EventIds.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

using CommonUtilities::Vector2;
using Logger::LogLevel;

namespace
{
constexpr std::int32_t OverlayLayer = 100;
constexpr const char* OverlayMaterial = CodeAssetNames::ExitOverlay.myName;
} // namespace

LevelExitComponent::LevelExitComponent()
{
    SetPasses(PassUpdate);
}

LevelExitComponent::~LevelExitComponent() = default;

void LevelExitComponent::OnStart()
{
    // Without an actor nothing is subscribed, so contact can never trigger this exit.
    PhysicsActorComponent* actor = GetOwner()->GetComponent<PhysicsActorComponent>();
    if (!actor)
    {
        LogGame.Log(LogLevel::Warning, "[LevelExitComponent]: Failed to find PhysicsActorComponent!");
        return;
    }
    myListener.SetEventManager(&actor->GetEventManager());
    myListener.Subscribe(physics::EventIds::CollisionEnter);
    myListener.Subscribe(physics::EventIds::TriggerEnter);
}

void LevelExitComponent::CreateOverlay()
{
    // The back buffer size is read once, when the fade starts, and the sprite covers it from the
    // origin; a 1920 by 1080 buffer gives a 1920 by 1080 sprite.
    const Vector2<unsigned> resolution = GameGraphics::GetBackBufferSize();
    const Vector2<float> size{static_cast<float>(resolution.x), static_cast<float>(resolution.y)};
    mySprite = std::make_shared<Sprite2D>();
    mySprite->Init({0.0f, 0.0f}, size, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, OverlayLayer, false);

    // The UI manager that takes the overlay owns it from then on. myOverlay only points at it and
    // stays null when no manager is found, which turns every later visibility call into a no-op.
    auto* overlay = new UI_Object2D();
    overlay->SetName("levelexit_fadeout_image");
    overlay->SetSprite(mySprite, UI_Object2D::KindVisual);
    // The current scene's UI manager is tried first and the owner's scene's second.
    SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr;
    UIManager* ui = UIManager::Of(scenes ? scenes->GetCurrentScene() : GetOwner()->GetScene());
    if (!ui)
        ui = UIManager::Of(GetOwner()->GetScene());
    if (ui)
    {
        ui->AddVisual(overlay);
        myOverlay = overlay;
    }
    else
    {
        // Nobody to own it: the fade still runs its time.
        LogGame.Log(LogLevel::Error,
                    "[LevelExitComponent]: Failed to show the fade on '{}'! The scene has no UI manager.",
                    GetOwner()->GetName());
        delete overlay;
    }

    AssetRegistry* registry = AssetRegistry::Get();
    // A missing material only logs: the tint and timing still run, and the scene still changes
    // when the fade ends.
    std::shared_ptr<MaterialAsset> material = registry ? registry->GetAsset<MaterialAsset>(OverlayMaterial) : nullptr;
    if (material)
    {
        mySprite->SetMaterial(std::move(material));
        if (myOverlay)
            myOverlay->SetVisible(true, false);
    }
    else
    {
        LogGame.Log(LogLevel::Error, "Failed to load material for screen blackout! Material: '{}'", OverlayMaterial);
    }
}

void LevelExitComponent::ChangeScene()
{
    // Marked done before anything can fail, so a missing scene manager or a failed push is not
    // retried on later frames.
    myIsDone = true;
    if (myOverlay)
        myOverlay->SetVisible(false, false);
    SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr;
    if (!scenes)
        return;
    // The push first: it builds nothing for a name no factory knows, and the level must then stay.
    if (!scenes->Push(mySceneName.c_str()))
    {
        LogGame.Log(LogLevel::Error,
                    "[LevelExitComponent]: Failed to leave the level through '{}'! No scene is named '{}'.",
                    GetOwner()->GetName(), mySceneName);
        return;
    }
    // The scene popped is the one the manager reports as current after the push, or the exit's own
    // scene when it reports none.
    Scene* current = scenes->GetCurrentScene() ? scenes->GetCurrentScene() : GetOwner()->GetScene();
    scenes->Pop(current);
}

void LevelExitComponent::Update(float aDeltaTime)
{
    CommonUtilities::Event event;
    // Every queued event is drained each frame. One enter of either kind is enough, and the flag
    // is never cleared.
    while (myListener.PollEvent(event))
    {
        if (event.myId == physics::EventIds::CollisionEnter || event.myId == physics::EventIds::TriggerEnter)
            myIsTriggered = true;
    }
    if (!myIsTriggered || myIsDone)
        return;

    // The overlay is built on the first triggered frame, not at start.
    if (!mySprite)
        CreateOverlay();
    myElapsed += aDeltaTime;
    // Alpha grows linearly with elapsed time. With 5 s and 0.5 s steps the first frame gives 0.1,
    // and 2.5 s gives 0.5. A zero or negative duration gives 1 at once.
    const float alpha = myFadeDuration > 0.0f ? myElapsed / myFadeDuration : 1.0f;
    mySprite->SetTint({1.0f, 1.0f, 1.0f, alpha});
    if (myOverlay)
        myOverlay->SetVisible(true, false);
    // The test is strictly greater: the frame on which elapsed exactly equals the duration still
    // draws, and the change comes on the next frame. With a zero duration, any positive step
    // changes scene on the first triggered frame.
    if (myElapsed > myFadeDuration)
        ChangeScene();
}
