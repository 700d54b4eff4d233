#pragma once
// A selectable UI object: a state (eButtonState), one callback and one sound per state, and five
// neighbour links for keyboard and gamepad navigation. The UI manager drives the states; what a
// state does is bound from the layout.

#include "assets/ButtonState.h"
#include "foundation/Event.h"
#include "ui/UI_Object2D.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

class UI_Button : public UI_Object2D
{
public:
    using Callback = std::function<void()>;
    using TEvent = CommonUtilities::Event;

    enum NeighbourSlot : std::size_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
        Other = 4,
    };
    static constexpr std::size_t NeighbourCount = 5;

    UI_Button();
    ~UI_Button() override;

    // Also runs the Neutral callback, without its sound, so a built button starts with its
    // Neutral look.
    void SetSprite(std::shared_ptr<Sprite2D> aSprite, std::uint32_t aKind) override;
    // Hiding drops the state to Neutral silently, whatever the lock.
    void SetVisible(bool aVisible, bool anUnlock) override;

    // Empty on a plain button; the slider knob binds them.
    virtual void SetVolumeFunction(eButtonState aState, const TEvent& anEvent);
    virtual void SetChangeCamSensitivityFunction(eButtonState aState, const TEvent& anEvent);
    // The first sound given to a state stays. The name is without "event:/".
    virtual void SetStateSound(eButtonState aState, const std::string& aSoundName);
    // Each runs the state's callback, then plays its sound once.
    virtual void OnHovered();
    virtual void OnPressed();
    virtual void OnHeld();
    virtual void OnReleased();
    virtual void OnNeutral();
    virtual void UpdateInput() {}

    // The same state again does nothing; a value outside the five throws std::out_of_range.
    void SetState(eButtonState aState);
    eButtonState GetState() const { return myCurrentState; }
    eButtonState GetPreviousState() const { return myPreviousState; }

    // The layout's bindings; a state outside the five binds nothing, a later binding replaces.
    // Posts a copy of the event on the global event manager.
    void SetFunctionEvent(eButtonState aState, const TEvent& anEvent);
    // "A:B": shows B when A is in the sprite's "AlbedoTexture" slot, else A.
    void SetSwapSpriteFunction(eButtonState aState, const std::string& someTextures);
    void SetTintChangeFunction(eButtonState aState, const CommonUtilities::Vector4<float>& aTint);
    // Only while the tint's alpha is above 0, so a tick hidden through alpha stays hidden.
    void SetTintChangeIfAlphaFunction(eButtonState aState, const CommonUtilities::Vector4<float>& aTint);
    // "Prefix:Count:Tail": fades in the next of the images Prefix_0 .. Prefix_(Count-1) of the
    // current scene, and when all are shown pops the scene and pushes Tail.
    void SetToggleNextFunction(eButtonState aState, const std::string& aData);

    struct Slideshow
    {
        std::string myPrefix;
        int myCount = 0;
        std::string myTail;
    };
    // The data of SetToggleNextFunction; false for text without two colons and a number after the
    // first, which binds nothing.
    static bool ParseSlideshow(const std::string& aData, Slideshow& anOut);
    // The data of SetSwapSpriteFunction: the texture names before and after the first colon;
    // false, binding nothing, without a colon.
    static bool ParseSwapTextures(const std::string& aData, std::string& aFirst, std::string& aSecond);

    // One of the five states.
    static bool IsButtonState(eButtonState aState);

    // Replaces the state's callback; false for a state outside the five.
    bool SetCallback(eButtonState aState, Callback aCallback);
    bool HasCallback(eButtonState aState) const;
    // Empty when the state has no sound.
    std::string GetStateSound(eButtonState aState) const;

    // Slots 0-4 (Left, Right, Top, Bottom, Other); not owned.
    UI_Button* GetNeighbour(std::size_t aSlot) const { return myNeighbours[aSlot]; }
    void SetNeighbour(std::size_t aSlot, UI_Button* aButton) { myNeighbours[aSlot] = aButton; }

protected:
    // The state's callback and sound.
    void RunState(eButtonState aState);

private:
    eButtonState myCurrentState = eButtonState::Neutral;
    eButtonState myPreviousState = eButtonState::Neutral;
    // By state value: Neutral, Hovered, Pressed, Held, Released.
    std::array<Callback, ButtonStateCount> myCallbacks;
    std::unordered_map<eButtonState, std::string> myStateSounds;
    std::array<UI_Button*, NeighbourCount> myNeighbours{};
};
