// The sequences the player is held in: an ability pickup (its camera sequence, then AbilityPickUp
// until the player confirms), the final pickup (FinalSequence, then the outro) and Inactive.

#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "audio/AudioManager.h"
#include "engine/Engine.h"
#include "engine/InputDevice.h"
#include "engine/InputSystem.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/player/PlayerSequenceNames.h"
#include "gameplay/player/ShadowBeneathComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
// One row for each ability sequence state, tying that state to the pickup object it plays out and
// to what it unlocks; RowOfState finds the row for a state.
struct AbilityRow
{
    State mySequenceState;
    int myAbility; // the value the pickup script reads
    // Tag of the pickup object in the level. It is looked up to animate the pickup on entry, to
    // pin it to the player each frame and to destroy it on confirm.
    const char* myTag;
    SoundEffect mySound;
    int myClip; // index into the controller's pickup clips
    // Name of the camera sequence asset that StartCameraSequence plays on entry.
    const char* myCameraSequence;
};
// myAbility must follow TriggerPickup's numbering (0 air kick, 1 slide, 2 plunge), not this
// array's order; for example, the slide row carries ability 1 and clip 1, and the air-kick row
// carries 0 and 0.
constexpr AbilityRow AbilityRows[3] = {
    {State::AbilitySequenceSlide, 1, OneObjectTags::SlidePickup, SoundEffect::PickupSlide, 1,
     PlayerSequenceNames::SlidePickup},
    {State::AbilitySequenceAirKick, 0, OneObjectTags::AirKickPickup, SoundEffect::PickupAirkick, 0,
     PlayerSequenceNames::AirKickPickup},
    {State::AbilitySequencePlunge, 2, OneObjectTags::PlungePickup, SoundEffect::PickupPlunge, 2,
     PlayerSequenceNames::PlungePickup},
};

// A linear search over the three rows. Any other state, AbilityPickUp and FinalSequence included,
// gives null, and every caller then does nothing.
const AbilityRow* RowOfState(State aState)
{
    for (const AbilityRow& row : AbilityRows)
        if (row.mySequenceState == aState)
            return &row;
    return nullptr;
}
} // namespace

// A missing registry, asset, sequence or camera controller each skip the sequence without any
// error.
void PlayerControllerComponent::StartCameraSequence(const char* aSequenceName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<CameraSequenceAsset> sequence =
        registry ? registry->GetAsset<CameraSequenceAsset>(aSequenceName) : nullptr;
    if (myCameraController && sequence && sequence->GetSequence())
        myCameraController->StartSequence(*sequence->GetSequence(), false, nullptr, nullptr);
}

// ---- AbilitySequenceSlide, AbilitySequenceAirKick, AbilitySequencePlunge ----

void PlayerControllerComponent::EnterAbilitySequence(EntityStateType aNew, EntityStateType)
{
    // The row comes from aNew and not myCurrentState, because SetState runs the enter action
    // before it assigns myCurrentState.
    const AbilityRow* row = RowOfState(aNew);
    if (!row)
        return;
    // The camera hold set here stays in place through AbilityPickUp and is released in
    // ExitAbilityPickUp.
    if (myCameraController)
        myCameraController->HoldAfterSequence();
    SetVelocity(Vector3f());
    GameObjectManager* manager = GetOwner()->GetManager();
    // The sound and the pickup's animation need the tagged object, but the camera sequence below
    // starts whether or not it is found.
    if (GameObject* pickup = manager ? manager->FindGameObjectWithTag(row->myTag) : nullptr)
    {
        if (AudioManager* audio = AudioManager::GetInstance())
        {
            // The music fade goes to 1 here and back to 0 when the player confirms in
            // HandleAbilityPickUpInput.
            audio->SetGlobalParameter("MusicFade", 1.0f);
            audio->PlaySound(row->mySound, true);
        }
        AnimatedMeshComponent* mesh = pickup->GetComponent<AnimatedMeshComponent>();
        const std::shared_ptr<AnimationAsset>& clip = myPickupClips[row->myClip];
        if (mesh && clip && clip->myResource)
        {
            // Plays the clip once from time 0 on the pickup's own mesh.
            mesh->SetAnimation(*clip->myResource, 0.0f);
            mesh->GetAnimationPlayer().SetLooping(false);
        }
    }
    StartCameraSequence(row->myCameraSequence);
}

void PlayerControllerComponent::UpdateAbilitySequence(const PlayerInput&, float)
{
    // Update runs after the change has finished, so myCurrentState already holds the sequence
    // state here.
    const AbilityRow* row = RowOfState(myCurrentState);
    if (!row)
        return;
    GameObjectManager* manager = GetOwner()->GetManager();
    // Each frame the pickup copies the player's global matrix, so it moves with the player during
    // the sequence.
    if (GameObject* pickup = manager ? manager->FindGameObjectWithTag(row->myTag) : nullptr)
        pickup->GetTransform().SetGlobalMatrix(GetOwner()->GetTransform().GetGlobalMatrix());
    // mySequenceDone lets TriggerPickup run once per sequence. EnterAbilityPickUp and
    // EnterFinalSequence clear it again.
    if (!mySequenceDone && IsClipFinished())
    {
        mySequenceDone = true;
        TriggerPickup(row->myAbility);
    }
}

// "DeviceType" is written on every call, even when the ability is already unlocked: 1 for a
// gamepad, 0 otherwise.
void PlayerControllerComponent::TriggerPickup(int anAbility)
{
    ScriptGraphComponent* graphs = GetOwner()->GetComponent<ScriptGraphComponent>();
    const InputSystem* input = InputSystem::Get();
    const bool gamepad = input && input->GetActiveDeviceType() == DeviceType::Gamepad;
    if (graphs)
        graphs->SetVariable<int>("DeviceType", gamepad ? 1 : 0);
    // The range test comes before the flag in the condition, so a value outside 0 to 2 returns
    // without the flag being read or set. An already unlocked ability also returns, so the script
    // entry point runs at most once per ability.
    bool* unlock = anAbility == 0 ? &myAirKickUnlocked : anAbility == 1 ? &mySlideUnlocked : &myPlungeUnlocked;
    if (anAbility < 0 || anAbility > 2 || *unlock)
        return;
    if (graphs)
    {
        // Each graph on the owner gets the same argument set, with "Pickup" holding the ability
        // number.
        graphs->SetVariable<int>("Pickup", anAbility);
        for (const std::shared_ptr<ScriptGraph>& graph : graphs->GetGraphs())
            graph->RunEntryPoint("TriggerPickup", &graphs->GetArguments());
    }
    *unlock = true;
}

// ---- AbilityPickUp ----

void PlayerControllerComponent::EnterAbilityPickUp(EntityStateType, EntityStateType)
{
    mySequenceDone = false;
}

void PlayerControllerComponent::UpdateAbilityPickUp(const PlayerInput& anInput, float)
{
    HandleAbilityPickUpInput(anInput);
}

void PlayerControllerComponent::ExitAbilityPickUp(EntityStateType, EntityStateType)
{
    if (myCameraController)
    {
        // Releases the hold taken in EnterAbilitySequence and puts the camera back in Focus mode.
        myCameraController->ReleaseAfterSequence();
        myCameraController->SetMode(GameCameraMode::Focus);
    }
}

bool PlayerControllerComponent::HandleAbilityPickUpInput(const PlayerInput& anInput)
{
    // A press in the first 0.5 s of the state is ignored and returns false.
    if (!anInput.myInteract.myPressed || myStateTime < 0.5f)
        return false;
    // myPreviousState is the sequence state this state was entered from. A repeated
    // SetState(AbilityPickUp) sets it to AbilityPickUp itself, and then no row matches and the
    // pickup is not destroyed.
    if (const AbilityRow* row = RowOfState(myPreviousState))
        if (GameObjectManager* manager = GetOwner()->GetManager())
            if (GameObject* pickup = manager->FindGameObjectWithTag(row->myTag))
                pickup->Destroy();
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->PlaySound(SoundEffect::Toggle, true);
        audio->SetGlobalParameter("MusicFade", 0.0f);
    }
    if (ScriptGraphComponent* graphs = GetOwner()->GetComponent<ScriptGraphComponent>())
    {
        // This only raises "Interact" and runs the script's "TriggerInteraction"; it does not
        // change the state.
        graphs->SetVariable<bool>("Interact", true);
        for (const std::shared_ptr<ScriptGraph>& graph : graphs->GetGraphs())
            graph->RunEntryPoint("TriggerInteraction", &graphs->GetArguments());
    }
    return true;
}

// ---- FinalSequence ----

void PlayerControllerComponent::ReachFinalPickup(GameObject& aPickup)
{
    Transform& transform = GetOwner()->GetTransform();
    const Transform& pickup = aPickup.GetTransform();
    // Places the player on the ground at the pickup's x and z, facing along the pickup's forward.
    // The height comes from a downward ray starting 100 units ahead of the pickup. For example, a
    // pickup at (0, 50, 0) facing +z casts from (0, 50, 100) down to y = -450. With no hit, the
    // player keeps their current height.
    LookAlong(pickup.GetForward());
    float y = transform.GetPosition().y;
    physics::QueryHit hit;
    if (physics::Scene* physicsScene = PhysicsScene())
        if (physicsScene->Raycast(pickup.GetPosition() + pickup.GetForward() * 100.0f, Vector3f(0.0f, -1.0f, 0.0f),
                                  500.0f, &hit, 1, physics::LayerFilterNoTriggers))
            y = hit.position.y;
    SetVelocity(Vector3f());
    transform.SetPosition(Vector3f(pickup.GetPosition().x, y, pickup.GetPosition().z));
    if (ShadowBeneathComponent* shadow = GetOwner()->GetComponent<ShadowBeneathComponent>())
        shadow->Destroy();
    // The state is set before the capsule is forgotten and the collider destroyed, so
    // EnterFinalSequence still runs with the capsule in place.
    SetState(State::FinalSequence, "touched the final pickup");
    // The capsule goes away now; nothing may reach it afterwards.
    ForgetCapsule();
    if (ColliderComponent* collider = GetOwner()->GetComponent<ColliderComponent>())
        collider->Destroy();
    // Starts the pickup's own animation.
    if (AnimatedMeshComponent* mesh = aPickup.GetComponent<AnimatedMeshComponent>())
        mesh->GetAnimationPlayer().Play();
}

void PlayerControllerComponent::EnterFinalSequence(EntityStateType, EntityStateType)
{
    mySequenceDone = false;
    myScreenShown = false;
    if (myCameraController)
        myCameraController->HoldAfterSequence();
    SetVelocity(Vector3f());
    StartCameraSequence(PlayerSequenceNames::FinalPickup);
}

void PlayerControllerComponent::UpdateFinalSequence(const PlayerInput&, float)
{
    // Nothing happens for the first 14 s. The first frame past 14 s starts a 1.5 s fade, and the
    // else means the outro is pushed on a later frame past 16 s, once, guarded by mySequenceDone.
    if (myStateTime <= 14.0f)
        return;
    if (!myScreenShown)
    {
        FadeDeathScreen(true, 1.5f);
        myScreenShown = true;
    }
    else if (!mySequenceDone && myStateTime > 16.0f)
    {
        mySequenceDone = true;
        if (SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr)
            scenes->Push("OutroSlideshow");
    }
}

// ---- Inactive ----

void PlayerControllerComponent::EnterInactive(EntityStateType, EntityStateType)
{
    // Inactive has no update, so the velocity is zeroed only once, on entry.
    SetVelocity(Vector3f());
}
