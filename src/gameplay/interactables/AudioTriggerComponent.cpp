/*
 * Plays narration and linked sounds when something enters the owner's physics trigger. OnStart
 * subscribes to the owner's physics events and collects the objects tagged "AudioSource" whose
 * SoundComponent carries the same trigger index. Update drains the events: a trigger entry calls
 * OnEnter, and an exit ends the dancing in a dance zone. OnEnter plays the event, subtitles and
 * linked sources only on the first entry, while dancing and the music fade apply on every entry.
 */
#include "gameplay/interactables/AudioTriggerComponent.h"

#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "foundation/GameLogCategories.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "physics/EventIds.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "ui/SubtitleManager.h"

using Logger::LogLevel;

AudioTriggerComponent::AudioTriggerComponent()
{
    SetPasses(PassUpdate);
}

void AudioTriggerComponent::OnStart()
{
    if (PhysicsActorComponent* actor = GetOwner()->GetComponent<PhysicsActorComponent>())
    {
        myListener.SetEventManager(&actor->GetEventManager());
        myListener.Subscribe(physics::EventIds::CollisionEnter);
        myListener.Subscribe(physics::EventIds::TriggerEnter);
        myListener.Subscribe(physics::EventIds::TriggerExit);
    }
    else
    {
        LogGame.Log(LogLevel::Warning, "[AudioTriggerComponent]: Failed to find PhysicsActorComponent!");
    }

    // An index below -1 links no sources. The default of -1 still links any source whose index is
    // -1.
    if (myTriggerIndex < -1)
        return;
    for (GameObject* source : GetOwner()->GetManager()->FindGameObjectsWithTag("AudioSource"))
    {
        const SoundComponent* sound = source->GetComponent<SoundComponent>();
        if (!sound)
        {
            LogGame.Log(LogLevel::Warning,
                        "[AudioTriggerComponent]: Audio source '{}' has no SoundComponent; '{}' skips it.",
                        source->GetName(), GetOwner()->GetName());
            continue;
        }
        // For example, a trigger with index 3 links only the sources whose SoundComponent reports
        // 3.
        if (sound->GetTriggerIndex() == myTriggerIndex)
            myLinkedSources.push_back(source);
    }
}

void AudioTriggerComponent::SetDancing(bool aDancing) const
{
    // Looks up the first object tagged Player on each call. Only a warning is logged when it or
    // its controller is missing.
    GameObject* player = GetOwner()->GetManager()->FindGameObjectWithTag(OneObjectTags::Player);
    PlayerControllerComponent* controller = player ? player->GetComponent<PlayerControllerComponent>() : nullptr;
    if (!controller)
    {
        LogGame.Log(LogLevel::Warning,
                    "[AudioTriggerComponent]: '{}' is a dance zone, but there is no player controller to dance.",
                    GetOwner()->GetName());
        return;
    }
    controller->SetDanceFlag(aDancing);
}

void AudioTriggerComponent::OnEnter()
{
    // myPlayed is set even when there is no event name and no linked source, so later entries skip
    // this whole block.
    if (!myPlayed)
    {
        if (!myEventName.empty())
        {
            // The event path is the prefix plus the name, so "Intro" becomes
            // "event:/Custom/Intro", while the subtitles are keyed by the bare name.
            AudioManager::StartEvent("event:/Custom/" + myEventName);
            if (SubtitleManager* subtitles = SubtitleManager::Get())
                subtitles->Play(myEventName);
        }
        // Uses the same threshold as OnStart; below -1 the list is empty anyway.
        if (myTriggerIndex >= -1)
        {
            for (GameObject* source : myLinkedSources)
            {
                if (SoundComponent* sound = source->GetComponent<SoundComponent>())
                    sound->Play();
            }
        }
        myPlayed = true;
    }
    if (myDanceZone)
        SetDancing(true);
    AudioManager* audio = AudioManager::GetInstance();
    // A fade of 1 sets MusicFade to 0 and a fade of 2 sets it to 1. Any other value, or no
    // AudioManager instance, leaves the parameter unchanged.
    if (audio && myMusicFade == 1)
        audio->SetGlobalParameter("MusicFade", 0.0f);
    else if (audio && myMusicFade == 2)
        audio->SetGlobalParameter("MusicFade", 1.0f);
}

void AudioTriggerComponent::Update(float)
{
    CommonUtilities::Event event;
    while (myListener.PollEvent(event))
    {
        // Which object entered is not checked, so any actor reaching the trigger counts as an
        // entry.
        if (event.myId == physics::EventIds::TriggerEnter)
            OnEnter();
        else if (event.myId == physics::EventIds::TriggerExit && myDanceZone)
            SetDancing(false);
    }
}
