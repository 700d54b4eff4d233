/*
 * Implements the button's state machine. SetState records the previous state, then dispatches
 * through the On handlers to RunState, which runs the callback bound to that state and plays its
 * sound through AudioManager. Callbacks sit in an array indexed by state; sounds sit in a map that
 * keeps the first binding per state.
 */
#include "ui/UI_Button.h"

#include "audio/AudioManager.h"
#include "graphics/Sprite2D.h"

#include <stdexcept>

bool UI_Button::IsButtonState(eButtonState aState)
{
    const auto value = static_cast<std::int32_t>(aState);
    // Valid states run from 0 to ButtonStateCount - 1; the callback array is indexed by that
    // value.
    return value >= 0 && value < static_cast<std::int32_t>(ButtonStateCount);
}

UI_Button::UI_Button() = default;

UI_Button::~UI_Button() = default;

void UI_Button::SetSprite(std::shared_ptr<Sprite2D> aSprite, std::uint32_t aKind)
{
    UI_Object2D::SetSprite(std::move(aSprite), aKind);
    // Runs the Neutral callback once the sprite is in place, so it can act on the new sprite.
    if (const Callback& neutral = myCallbacks[static_cast<std::size_t>(eButtonState::Neutral)])
        neutral();
}

void UI_Button::SetVisible(bool aVisible, bool anUnlock)
{
    // Hiding resets the state to Neutral directly, without running the Neutral callback or sound.
    if (!aVisible)
        myCurrentState = eButtonState::Neutral;
    UI_Object2D::SetVisible(aVisible, anUnlock);
}

void UI_Button::SetVolumeFunction(eButtonState, const TEvent&)
{
}

void UI_Button::SetChangeCamSensitivityFunction(eButtonState, const TEvent&)
{
}

void UI_Button::SetStateSound(eButtonState aState, const std::string& aSoundName)
{
    // try_emplace ignores a later sound for the same state.
    myStateSounds.try_emplace(aState, aSoundName);
}

void UI_Button::OnHovered()
{
    RunState(eButtonState::Hovered);
}

void UI_Button::OnPressed()
{
    RunState(eButtonState::Pressed);
}

void UI_Button::OnHeld()
{
    RunState(eButtonState::Held);
}

void UI_Button::OnReleased()
{
    RunState(eButtonState::Released);
}

void UI_Button::OnNeutral()
{
    RunState(eButtonState::Neutral);
}

void UI_Button::SetState(eButtonState aState)
{
    // Setting the current state again does nothing, so callbacks and sounds fire only on changes.
    // The range check comes after this, so the current state itself is never rejected.
    if (aState == myCurrentState)
        return;
    if (!IsButtonState(aState))
        throw std::out_of_range("Unimplemented or out of range eButtonState in UI_Button::SetState(...)!");
    myPreviousState = myCurrentState;
    myCurrentState = aState;
    switch (aState)
    {
    case eButtonState::Neutral:
        OnNeutral();
        break;
    case eButtonState::Hovered:
        OnHovered();
        break;
    case eButtonState::Pressed:
        OnPressed();
        break;
    case eButtonState::Held:
        OnHeld();
        break;
    case eButtonState::Released:
        OnReleased();
        break;
    }
}

bool UI_Button::SetCallback(eButtonState aState, Callback aCallback)
{
    if (!IsButtonState(aState))
        return false;
    myCallbacks[static_cast<std::size_t>(aState)] = std::move(aCallback);
    return true;
}

bool UI_Button::HasCallback(eButtonState aState) const
{
    return IsButtonState(aState) && static_cast<bool>(myCallbacks[static_cast<std::size_t>(aState)]);
}

std::string UI_Button::GetStateSound(eButtonState aState) const
{
    const auto found = myStateSounds.find(aState);
    return found != myStateSounds.end() ? found->second : std::string();
}

void UI_Button::RunState(eButtonState aState)
{
    // Copied: a callback may bind this state anew while it runs.
    if (Callback callback = myCallbacks[static_cast<std::size_t>(aState)])
        callback();
    const auto sound = myStateSounds.find(aState);
    if (sound != myStateSounds.end())
        AudioManager::PlayOneShot("event:/" + sound->second);
}
