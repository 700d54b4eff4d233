/*
 * Keeps at most one listener component active through a shared static pointer, and each update of
 * that one copies its owner's position, forward and up vectors into the audio manager. Activating
 * a component first deactivates the previous holder. OnDestroy and the destructor both clear the
 * pointer, so it cannot keep pointing at a destroyed component.
 */
#include "audio/components/AudioListenerComponent.h"

#include "audio/AudioManager.h"
#include "scene/GameObject.h"

AudioListenerComponent::~AudioListenerComponent()
{
    // A listener deleted without OnDestroy (a scene torn down at once) must not stay active.
    if (ourActiveListener == this)
        ourActiveListener = nullptr;
}

void AudioListenerComponent::SetActive(bool aIsActive)
{
    if (aIsActive)
    {
        if (ourActiveListener != nullptr && ourActiveListener != this)
            ourActiveListener->SetActive(false);
        ourActiveListener = this;
        return;
    }
    if (ourActiveListener == this)
        ourActiveListener = nullptr;
}

void AudioListenerComponent::Update(float /*aDeltaTime*/)
{
    // Inactive listeners do nothing, so only one transform reaches the audio manager each frame.
    if (ourActiveListener != this)
        return;
    AudioManager* manager = AudioManager::GetInstance();
    if (manager == nullptr)
        return;
    const Transform& transform = GetOwner()->GetTransform();
    manager->SetListenerAttributes(transform.GetPosition(), transform.GetForward(), transform.GetUp());
}

void AudioListenerComponent::OnDestroy()
{
    if (ourActiveListener == this)
        ourActiveListener = nullptr;
}
