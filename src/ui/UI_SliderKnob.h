#pragma once
// A button that slides along a bar (its "Other" neighbour) and holds a value in [0, 1], bound to
// an audio volume or to the camera sensitivity. The mouse drags it while grabbed; the navigation
// input moves it while it is selected.

#include "foundation/Vector.h"
#include "ui/UI_Button.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

enum class VolumeType : std::int32_t;

class UI_SliderKnob : public UI_Button
{
public:
    UI_SliderKnob();
    ~UI_SliderKnob() override;

    // Submits the sprite, then UpdateInput.
    void Update(float aDeltaTime) override;
    // The volumes a CHANGE_VOLUME payload names, in VolumeType's order; another name binds nothing.
    static constexpr std::string_view VolumeNames[] = {"master", "sfx", "music", "ambience"};
    static std::optional<VolumeType> VolumeOfName(std::string_view aName);

    // The payload names the volume (VolumeNames).
    void SetVolumeFunction(eButtonState aState, const TEvent& anEvent) override;
    // The callback posts the event's id with the knob's value as a float.
    void SetChangeCamSensitivityFunction(eButtonState aState, const TEvent& anEvent) override;
    void OnPressed() override;
    void OnReleased() override;
    void UpdateInput() override;

    // The track from the bar's screen rectangle; false, the track unchanged, without a bar.
    bool InitRange();
    // Clamped to [0, 1]; moves the sprite to its place on the track.
    void SetValue(float aValue);
    // SetValue with the getter's value, when one is bound.
    void ApplyInitialValue();

    float GetValue() const { return myValue; }
    bool IsGrabbed() const { return myIsGrabbed; }
    bool IsInMouseMode() const { return myIsInMouseMode; }
    // Back-buffer pixels: (minimum x, minimum y, maximum x, maximum y); the y's are equal.
    CommonUtilities::Vector4<float> GetTrack() const { return {myMinX, myMinY, myMaxX, myMaxY}; }
    void SetValueGetter(std::function<float()> aGetter) { myValueGetter = std::move(aGetter); }

private:
    // A track of no width would turn a drag into a division by zero.
    bool HasTrack() const { return myMaxX > myMinX; }

    float myMinX = 0.0f;
    float myMinY = 0.0f;
    float myMaxX = 0.0f;
    float myMaxY = 0.0f;
    std::function<float()> myValueGetter;
    float myValue = 0.0f;
    bool myIsGrabbed = false;
    CommonUtilities::Vector2<std::int32_t> myLastMousePosition{0, 0};
    bool myIsInMouseMode = false;
};
