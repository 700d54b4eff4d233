/*
 * Keeps one audio-manager event instance per sound, keyed by prefix plus name, and moves all of
 * them to the owner's position plus the offset on every update. A sound must be added through
 * AddSound or SetSound before it can be played or stopped. Every lookup rebuilds its key from the
 * current prefix, so changing the prefix makes sounds added earlier unreachable by their names.
 */
#include "audio/components/SoundComponent.h"

#include "audio/AudioManager.h"
#include "scene/GameObject.h"

bool SoundComponent::AddSound(const std::string& aName)
{
    const std::string path = myEventPathPrefix + aName;
    // A duplicate is rejected before any instance is created, so each path has exactly one
    // instance.
    if (mySounds.contains(path))
        return false;
    SoundEventHandle handle = AudioManager::CreateEventInstance(path);
    if (!handle.IsValid())
        return false;
    mySounds.emplace(path, std::move(handle));
    return true;
}

bool SoundComponent::SetSound(const std::string& aName)
{
    myDefaultSound = aName;
    return AddSound(aName);
}

bool SoundComponent::PlaySound(const std::string& aName)
{
    const auto it = mySounds.find(myEventPathPrefix + aName);
    if (it == mySounds.end())
        return false;
    return AudioManager::PlayEventAtPosition(it->second, GetOwner()->GetTransform().GetPosition());
}

bool SoundComponent::Play()
{
    return PlaySound(myDefaultSound);
}

bool SoundComponent::StopSound(const std::string& aName)
{
    const auto it = mySounds.find(myEventPathPrefix + aName);
    if (it == mySounds.end())
        return false;
    return AudioManager::StopEvent(it->second, true);
}

void SoundComponent::Update(float /*aDeltaTime*/)
{
    if (mySounds.empty())
        return;
    // Every sound gets the same position, including sounds that are not playing.
    const CommonUtilities::Vector3f position = GetOwner()->GetTransform().GetPosition() + myOffset;
    for (const auto& [path, handle] : mySounds)
        AudioManager::SetEventPosition(handle, position);
}

void SoundComponent::OnDestroy()
{
    // Fade out, then release: a released instance frees itself once stopped, where a kept one
    // would stay with the audio layer for good, one per sound of every destroyed object.
    for (const auto& [path, handle] : mySounds)
    {
        AudioManager::StopEvent(handle, false);
        AudioManager::ReleaseEvent(handle);
    }
    // The handles have already been released, so clearing the map leaves nothing to stop or
    // release a second time.
    mySounds.clear();
}
