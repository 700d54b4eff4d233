/*
 * Drives a lever the player works from inside its trigger volume. OnStart subscribes to the
 * actor's trigger enter and exit events and spawns a handle object parented to the lever. Update
 * drains those events to track whether the named player is in range and to show or hide the input
 * prompt. While the player is in range and the lever is interactable, an "Interact" press calls
 * Pull, which flips the toggle and runs "LeverPull" on the owner's script graphs. TurnHandle then
 * eases the handle toward whichever toggle state is current, including one a script set.
 */
#include "gameplay/interactables/LeverComponent.h"

#include "assets/AssetRegistry.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/GameLogCategories.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/interactables/InteractableSupport.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/EventIds.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"

#include <algorithm>

using CommonUtilities::Vector3f;
using Logger::LogLevel;

namespace
{
constexpr float PromptFade = 0.5f;              // s
const Vector3f HandleOffset(0.0f, 20.0f, 0.0f); // cm, in the lever's frame
} // namespace

LeverComponent::LeverComponent()
{
    SetPasses(PassUpdate);
}

LeverComponent::~LeverComponent() = default;

void LeverComponent::OnStart()
{
    if (PhysicsActorComponent* actor = GetOwner()->GetComponent<PhysicsActorComponent>())
    {
        myListener.SetEventManager(&actor->GetEventManager());
        myListener.Subscribe(physics::EventIds::TriggerEnter);
        myListener.Subscribe(physics::EventIds::TriggerExit);
    }
    else
    {
        LogGame.Log(LogLevel::Warning, "[LeverComponent]: Failed to find PhysicsActorComponent!");
    }

    // A new handle object is created on each OnStart. Parenting makes it follow the lever, and the
    // local offset places it relative to the lever.
    myHandle = GetOwner()->GetManager()->CreateGameObject("LeverHandle");
    StaticMeshComponent* mesh = myHandle->AddComponent<StaticMeshComponent>();
    // Without a registry the handle still exists but has no model or material.
    if (AssetRegistry* registry = AssetRegistry::Get())
    {
        mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_Lever_Handle"));
        mesh->SetMaterial(0, registry->GetAsset<MaterialAsset>("M_Leverhandle"));
    }
    myHandle->GetTransform().SetParent(&GetOwner()->GetTransform());
    myHandle->GetTransform().TranslateLocal(HandleOffset);
}

void LeverComponent::ShowPrompt(bool aShow) const
{
    const InputSystem* input = InputSystem::Get();
    // The prompt visual is chosen on each call from the active device type, gamepad or otherwise.
    const char* prompt = input && input->GetActiveDeviceType() == DeviceType::Gamepad
                             ? LevelUI::InteractController.myName
                             : LevelUI::InteractKey.myName;
    SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr;
    UIManager* ui =
        UIManager::Of(scenes && scenes->GetCurrentScene() ? scenes->GetCurrentScene() : GetOwner()->GetScene());
    if (!ui)
        return;
    if (aShow)
        ui->FadeInVisual(prompt, PromptFade);
    else
        ui->FadeOutVisual(prompt, PromptFade);
}

void LeverComponent::Pull()
{
    const std::vector<ScriptGraphComponent*> scripts = InteractableSupport::ScriptComponents(*GetOwner());
    // With no scripts the toggle is left unchanged and no sound, player reaction or prompt change
    // happens.
    if (scripts.empty())
    {
        LogGame.Log(LogLevel::Warning, "No scripts were found attached to the lever!");
        return;
    }
    // The toggle is flipped once, before the loop, so every script receives the same "Toggle"
    // value.
    myToggleState = !myToggleState;
    for (ScriptGraphComponent* script : scripts)
    {
        script->SetVariable("Toggle", myToggleState);
        if (const std::shared_ptr<ScriptGraph> graph = script->GetMainGraph())
            graph->RunEntryPoint("LeverPull", &script->GetArguments());
        if (SoundComponent* sound = GetOwner()->GetComponent<SoundComponent>())
            sound->PlaySound("ActivateLever");
        if (GameObject* player = GetOwner()->GetManager()->FindGameObjectWithTag(OneObjectTags::Player))
        {
            if (PlayerControllerComponent* controller = player->GetComponent<PlayerControllerComponent>())
                controller->HitLever(GetOwner()->GetTransform().GetPosition());
        }
        // A script run by "LeverPull" may clear interactability; the prompt is then hidden
        // straight away.
        if (!myInteractable)
            ShowPrompt(false);
    }
}

void LeverComponent::TurnHandle(float aDeltaTime)
{
    // A zero or negative duration would divide by zero below, so the handle stays still instead.
    if (!myHandle || myRotationDuration <= 0.0f)
        return;
    const float old = myRotationProgress;
    // Progress moves toward the duration while toggled on and toward 0 while off. A pull mid-turn
    // therefore reverses from wherever the handle is.
    if (myToggleState && myRotationProgress < myRotationDuration)
        myRotationProgress = std::min(myRotationProgress + aDeltaTime, myRotationDuration);
    else if (!myToggleState && myRotationProgress > 0.0f)
        myRotationProgress = std::max(myRotationProgress - aDeltaTime, 0.0f);
    else
        return;
    // Only the change is applied as a relative rotation about local X. With a 1 s duration, the
    // stored angle and a 0.25 s step from 0, progress becomes 0.25 and the handle turns a quarter
    // of that angle, about 0.39 rad.
    const float angle = (myRotationProgress - old) * myRotationAngle / myRotationDuration;
    myHandle->GetTransform().RotateLocal(Quaternion::CreateFromAxisAngle(Vector3f(1.0f, 0.0f, 0.0f), angle));
}

void LeverComponent::Update(float aDeltaTime)
{
    CommonUtilities::Event event;
    while (myListener.PollEvent(event))
    {
        if (event.myId == physics::EventIds::TriggerEnter)
        {
            // An enter only counts while the lever is interactable. An exit counts regardless, so
            // the prompt is hidden even after interactability was turned off.
            if (InteractableSupport::IsNamedPlayer(InteractableSupport::OtherObject(event)) && myInteractable)
            {
                ShowPrompt(true);
                myPlayerInRange = true;
            }
        }
        else if (event.myId == physics::EventIds::TriggerExit)
        {
            if (InteractableSupport::IsNamedPlayer(InteractableSupport::OtherObject(event)))
            {
                ShowPrompt(false);
                myPlayerInRange = false;
            }
        }
    }

    if (myPlayerInRange && myInteractable)
    {
        // When a script turns interactability back on while the player is still in range, the
        // prompt reappears on that frame.
        if (!myInteractableLastFrame)
            ShowPrompt(true);
        if (InteractableSupport::WasInteractPressed())
            Pull();
    }
    TurnHandle(aDeltaTime);
    // This is recorded after the press is handled, so a change made by Pull's scripts is seen next
    // frame.
    myInteractableLastFrame = myInteractable;
}
