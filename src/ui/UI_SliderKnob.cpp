/*
 * Keeps a value in [0, 1] shown as the knob's place on a horizontal track measured from the bar
 * neighbour's screen rectangle. Each bind function installs a state callback that pushes the
 * current value out, plus a getter that reads the bound setting back; ApplyInitialValue uses the
 * getter to place the knob. Every Update submits the sprite, re-measures the track, and then,
 * unless the knob is Neutral, moves it by mouse drag while grabbed or by the navigation stick.
 * OnPressed and OnReleased set and clear the grab.
 */
#include "ui/UI_SliderKnob.h"

#include "audio/AudioManager.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/StringHash.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Sprite2D.h"
#include "scene/SceneManager.h"
#include "ui/UIInput.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <optional>
#include <string>

namespace
{
using NameHash = CommonUtilities::TStringHash<char>;

using UIInput::CentredRadiusSquared;
using UIInput::NavigationAction;
// Deflection below which the stick leaves the value alone.
constexpr float StickDeadZone = 0.01f;
// Value change per frame at full deflection: the bar in 200 frames.
constexpr float StickStepPerFrame = 0.005f;

} // namespace

// VolumeOfName turns an index of VolumeNames straight into a VolumeType, so the array order must
// match the enum values.
static_assert(std::size(UI_SliderKnob::VolumeNames) == 4 && int(VolumeType::Master) == 0 &&
              int(VolumeType::Effects) == 1 && int(VolumeType::Music) == 2 && int(VolumeType::Ambience) == 3);

std::optional<VolumeType> UI_SliderKnob::VolumeOfName(std::string_view aName)
{
    // Names are compared by hash, and the first matching index wins.
    const NameHash hash(aName);
    for (std::size_t i = 0; i < std::size(VolumeNames); ++i)
    {
        if (hash == NameHash(VolumeNames[i]))
            return static_cast<VolumeType>(i);
    }
    return std::nullopt;
}

UI_SliderKnob::UI_SliderKnob() = default;

UI_SliderKnob::~UI_SliderKnob() = default;

void UI_SliderKnob::Update(float aDeltaTime)
{
    UI_Object2D::Update(aDeltaTime);
    UpdateInput();
}

void UI_SliderKnob::SetVolumeFunction(eButtonState aState, const TEvent& anEvent)
{
    const std::string* name = std::any_cast<std::string>(&anEvent.myPayload);
    // A payload that is not a std::string, or an unknown name, returns before binding anything: no
    // callback and no getter.
    if (!name)
        return;
    const std::optional<VolumeType> volume = VolumeOfName(*name);
    if (!volume)
        return;
    const VolumeType type = *volume;
    // A state outside the five still gets the getter below, only no callback.
    if (UI_Button::IsButtonState(aState))
    {
        SetCallback(aState, [this, type] {
            // myValue is read when the callback runs, so the volume follows the knob's position at
            // that moment.
            if (AudioManager* audio = AudioManager::GetInstance())
                audio->SetVolume(type, myValue);
        });
    }
    myValueGetter = [type] {
        AudioManager* audio = AudioManager::GetInstance();
        const float percent = audio ? static_cast<float>(audio->GetVolume(type)) : 0.0f;
        // The audio volume is in percent: 75 becomes 0.75. Without an audio manager the knob reads
        // 0.
        return std::clamp(percent * 0.01f, 0.0f, 1.0f);
    };
}

void UI_SliderKnob::SetChangeCamSensitivityFunction(eButtonState aState, const TEvent& anEvent)
{
    if (UI_Button::IsButtonState(aState))
    {
        // Only the id is kept; the payload is replaced by the knob's float value at each run.
        const NameHash id = anEvent.myId;
        SetCallback(aState,
                    [this, id] { CommonUtilities::TGlobalEventManager::Get()->QueueEvent(id, std::any(myValue)); });
    }
    myValueGetter = [] {
        Engine* engine = Engine::Get();
        const SceneManager* scenes = engine ? engine->GetSceneManager() : nullptr;
        return scenes ? std::clamp(scenes->GetCameraSensitivity(), 0.0f, 1.0f) : 0.0f;
    };
}

void UI_SliderKnob::OnPressed()
{
    UI_Button::OnPressed();
    // The base runs the Pressed callback and sound first; the drag begins from the next
    // UpdateInput.
    myIsGrabbed = true;
}

void UI_SliderKnob::OnReleased()
{
    UI_Button::OnReleased();
    myIsGrabbed = false;
}

bool UI_SliderKnob::InitRange()
{
    const UI_Button* bar = GetNeighbour(Other);
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    if (!bar || !bar->GetSprite() || !graphics)
        return false;
    const CommonUtilities::Vector4<float> rect = bar->GetScreenRect();
    const float height = static_cast<float>(graphics->GetResolution().y);
    myMinX = rect.x;
    myMaxX = rect.z;
    // Both y limits are the bar's centre line, so the y clamp in UpdateInput pins a dragged knob
    // to the bar.
    myMinY = myMaxY = (bar->GetSprite()->GetVertex().myPosition.y + 1.0f) * 0.5f * height;
    return true;
}

void UI_SliderKnob::SetValue(float aValue)
{
    // With a track from 400 to 800, a value of 0.25 puts the knob at x 500.
    myValue = std::clamp(aValue, 0.0f, 1.0f);
    if (const std::shared_ptr<Sprite2D>& sprite = GetSprite())
        sprite->SetPosition({myMinX + (myMaxX - myMinX) * myValue, myMinY});
}

void UI_SliderKnob::ApplyInitialValue()
{
    if (myValueGetter)
        SetValue(myValueGetter());
}

void UI_SliderKnob::UpdateInput()
{
    // The track is measured every frame so it follows resolution changes; on failure the previous
    // track stays.
    InitRange();
    if (GetState() == eButtonState::Neutral)
        return;
    const InputSystem* input = InputSystem::Get();
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    if (!input || !graphics)
        return;
    const CommonUtilities::Vector2<int> mouse = input->GetMousePosition();
    // Mouse y counts down from the top of the client area, while the track counts up from the
    // bottom, so y is flipped with the client height.
    CommonUtilities::Vector2<float> point{static_cast<float>(mouse.x), static_cast<float>(graphics->GetClientSize().y) -
                                                                           static_cast<float>(mouse.y)};
    const CommonUtilities::Vector2<float> push = input->GetPlanar(NavigationAction);

    // Any mouse movement switches to mouse mode; a stick pushed past the centred radius switches
    // it off below.
    if (mouse.x != myLastMousePosition.x || mouse.y != myLastMousePosition.y)
    {
        myLastMousePosition = {mouse.x, mouse.y};
        myIsInMouseMode = true;
    }
    if (!HasTrack())
        return;
    // A strong stick push cancels dragging for this frame and falls through to the stick step.
    if (push.x * push.x + push.y * push.y > CentredRadiusSquared)
        myIsInMouseMode = false;
    else if (myIsInMouseMode && myIsGrabbed)
    {
        point.x = std::clamp(point.x, myMinX, myMaxX);
        point.y = std::clamp(point.y, myMinY, myMaxY);
        GetSprite()->SetPosition(point);
        // HasTrack has ruled out a zero width: with a track from 400 to 800, a mouse at x 700
        // gives 0.75.
        myValue = (point.x - myMinX) / (myMaxX - myMinX);
        return;
    }
    // At full deflection the value changes by 0.005 per frame; pushes of 0.01 or less are ignored.
    if (std::abs(push.x) > StickDeadZone)
        SetValue(myValue + push.x * StickStepPerFrame);
}
