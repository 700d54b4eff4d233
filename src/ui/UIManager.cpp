/*
 * Implements the UI manager. The constructor subscribes the listener to nine UI events,
 * BuildFromLayout turns a layout asset into owned sprites wrapped in visuals, buttons and slider
 * knobs, and Update drives them each frame. Objects live in two vectors of raw owning pointers,
 * each with a name-to-index map beside it. mySelected is an index into the button vector and the
 * fade map is keyed by visual pointer, so both must be reset whenever the objects are deleted. A
 * frame runs events, then fades, then object updates, then mouse or gamepad selection, then
 * directional navigation and primary-button states.
 */
#include "ui/UIManager.h"

#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "engine/Engine.h"
#include "engine/InputDevice.h"
#include "engine/InputSystem.h"
#include "foundation/StringHash.h"
#include "foundation/Timer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "scene/Scene.h"
#include "ui/UICodeNames.h"
#include "ui/UIInput.h"
#include "ui/UI_Button.h"
#include "ui/UI_Object2D.h"
#include "ui/UI_SliderKnob.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using CommonUtilities::Vector2;
using CommonUtilities::Vector4;

namespace
{
using NameHash = CommonUtilities::TStringHash<char>;

constexpr NameHash EventShowButton{"SHOW_BUTTON"};
constexpr NameHash EventHideButton{"HIDE_BUTTON"};
constexpr NameHash EventShowVisual{"SHOW_VISUAL"};
constexpr NameHash EventHideVisual{"HIDE_VISUAL"};
constexpr NameHash EventToggleVisual{"TOGGLE_VISUAL"};
constexpr NameHash EventToggleButton{"TOGGLE_BUTTON"};
constexpr NameHash EventToggleCameraShake{"TOGGLE_CAMERA_SHAKE"};
constexpr NameHash EventToggleFullscreen{"TOGGLE_FULLSCREEN"};
constexpr NameHash EventToggleVsync{"TOGGLE_VSYNC"};
// In the order the manager subscribes to them.
constexpr std::array<NameHash, 9> SubscribedEvents = {EventShowButton,        EventHideButton,       EventShowVisual,
                                                      EventHideVisual,        EventToggleVisual,     EventToggleButton,
                                                      EventToggleCameraShake, EventToggleFullscreen, EventToggleVsync};

using UIInput::CentredRadiusSquared;
using UIInput::NavigationAction;
using UIInput::PrimaryAction;
// Deflection past which a push navigates.
constexpr float NavigationThreshold = 0.5f;
// Seconds between two navigation steps while the input is held.
constexpr float NavigationRepeat = 0.2f;

float Clamp01(float aValue)
{
    return std::clamp(aValue, 0.0f, 1.0f);
}

float TotalTime()
{
    // Falls back to 0 when there is no engine or no timer.
    const Engine* engine = Engine::Get();
    const Timer* timer = engine ? engine->GetTimer() : nullptr;
    return timer ? timer->GetTotalTime() : 0.0f;
}

// The pointer in window pixels counted from the bottom.
Vector2<float> PointerFromBottom(const Vector2<int>& aMouse)
{
    // Flips the y axis against the client height: with a 720-pixel-high client, a mouse y of 100
    // becomes 620. Without a graphics engine the height is 0 and y comes out negative.
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    const float height = graphics ? static_cast<float>(graphics->GetClientSize().y) : 0.0f;
    return {static_cast<float>(aMouse.x), height - static_cast<float>(aMouse.y)};
}

bool Contains(const Vector4<float>& aRect, const Vector2<float>& aPoint)
{
    // Edges count as inside; x and y hold the minimum corner and z and w the maximum.
    return aPoint.x >= aRect.x && aPoint.x <= aRect.z && aPoint.y >= aRect.y && aPoint.y <= aRect.w;
}

void FlipTickAlpha(UI_Button* aTick)
{
    if (!aTick)
        return;
    // Only an alpha of exactly 0 turns the tick on; any other alpha turns it off. The colour is
    // reset to white either way.
    const float alpha = aTick->GetTint().w == 0.0f ? 1.0f : 0.0f;
    aTick->SetTint({1.0f, 1.0f, 1.0f, alpha});
}
} // namespace

UIManager::UIManager()
{
    // Subscribes once for the manager's lifetime; Update polls whatever the listener has queued
    // for these ids.
    for (const NameHash& id : SubscribedEvents)
        myListener.Subscribe(id);
}

UIManager::~UIManager()
{
    DeleteObjects();
}

std::unique_ptr<SceneUIManager> UIManager::Create(Scene&)
{
    return std::make_unique<UIManager>();
}

UIManager* UIManager::Of(Scene* aScene)
{
    // dynamic_cast yields null when the scene's manager is some other SceneUIManager.
    return aScene ? dynamic_cast<UIManager*>(&aScene->GetUIManager()) : nullptr;
}

void UIManager::SetLayout(const std::string& aAssetName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    // A missing registry or asset leaves myLayout null, so a later BuildFromLayout returns false.
    myLayout = registry ? registry->GetAsset<UILayoutAsset>(aAssetName) : nullptr;
}

void UIManager::SetLayout(std::shared_ptr<UILayoutAsset> aLayout)
{
    myLayout = std::move(aLayout);
}

void UIManager::DeleteObjects()
{
    for (UI_Button* button : myButtons)
        delete button;
    myButtons.clear();
    myButtonIndexByName.clear();
    for (UI_Object2D* visual : myVisuals)
        delete visual;
    myVisuals.clear();
    myVisualIndexByName.clear();
}

bool UIManager::BuildFromLayout()
{
    const UILayoutDesc* layout = myLayout ? myLayout->GetLayout() : nullptr;
    if (!layout)
        return false;

    DeleteObjects();
    // Both would point at the objects just deleted.
    mySelected = -1;
    myFades.clear();

    const GraphicsEngine* graphics = GraphicsEngine::Get();
    const Vector2<unsigned> resolution = graphics ? graphics->GetResolution() : Vector2<unsigned>{0u, 0u};
    // Scales map layout coordinates onto the current resolution: a 1920-wide reference on a
    // 1280-wide resolution gives 1280 / 1920 ≈ 0.667, so x 960 becomes 640. A zero reference size
    // gives scale 0, collapsing every position and size on that axis to 0.
    const float scaleX =
        layout->myReferenceSize.x != 0.0f ? static_cast<float>(resolution.x) / layout->myReferenceSize.x : 0.0f;
    const float scaleY =
        layout->myReferenceSize.y != 0.0f ? static_cast<float>(resolution.y) / layout->myReferenceSize.y : 0.0f;

    // Keeps each button with its description so neighbours can be resolved after all buttons
    // exist. The desc pointers stay valid because the layout is held in myLayout and is not
    // modified here.
    struct Built
    {
        UI_Button* myButton;
        const UILayoutObjectDesc* myDesc;
    };
    std::vector<Built> built;
    std::vector<UI_SliderKnob*> knobs;

    for (const UILayoutObjectDesc& desc : layout->myObjects)
    {
        // Other object types in the layout are skipped.
        if (desc.myType != UIObjectType::Visual && desc.myType != UIObjectType::Button &&
            desc.myType != UIObjectType::SliderKnob)
            continue;

        // The sprite converts the layout's degrees and takes back-buffer pixels itself.
        UILayoutObjectDesc scaled = desc;
        scaled.myPosition = {desc.myPosition.x * scaleX, desc.myPosition.y * scaleY};
        scaled.mySize = {desc.mySize.x * scaleX, desc.mySize.y * scaleY};
        // Texture rectangles are clamped into 0..1 on each axis; position and size are scaled but
        // not clamped.
        scaled.myTextureRectMin = {Clamp01(desc.myTextureRectMin.x), Clamp01(desc.myTextureRectMin.y)};
        scaled.myTextureRectMax = {Clamp01(desc.myTextureRectMax.x), Clamp01(desc.myTextureRectMax.y)};
        auto sprite = std::make_shared<Sprite2D>();
        sprite->InitFromDesc(scaled, desc.myIsVisible);

        // Without a master material the sprite keeps whatever InitFromDesc gave it. With one, a
        // per-object instance is named after the object, and only the albedo texture of the
        // object's own material is copied onto it.
        if (desc.myMasterMaterial)
        {
            sprite->SetMaterial(desc.myMasterMaterial);
            sprite->SetMaterialInstance(*desc.myMasterMaterial, desc.myName);
            if (desc.myMaterial && sprite->GetMaterialInstance())
            {
                if (std::shared_ptr<TextureAsset> albedo = desc.myMaterial->GetTexture("AlbedoTexture"))
                    sprite->GetMaterialInstance()->SetTexture("AlbedoTexture", std::move(albedo));
            }
        }

        if (desc.myType == UIObjectType::Visual)
        {
            auto* visual = new UI_Object2D();
            visual->SetName(desc.myName.c_str());
            visual->SetSprite(std::move(sprite), UI_Object2D::KindVisual);
            visual->SetLockVisibility(desc.myIsVisibilityLocked);
            AddVisual(visual);
            continue;
        }

        const bool isKnob = desc.myType == UIObjectType::SliderKnob;
        // Knobs are buttons too, so they join myButtons and take part in selection and navigation.
        UI_Button* button = isKnob ? new UI_SliderKnob() : new UI_Button();
        button->SetName(desc.myName.c_str());
        button->SetLockVisibility(desc.myIsVisibilityLocked);
        // Bound before SetSprite because UI_Button::SetSprite runs the Neutral callback, which
        // must already be in place.
        BindLayoutFunctions(button, desc.myFunctions);
        button->SetSprite(std::move(sprite), isKnob ? UI_Object2D::KindSliderKnob : UI_Object2D::KindButton);
        AddButton(button);
        built.push_back({button, &desc});
        if (isKnob)
            knobs.push_back(static_cast<UI_SliderKnob*>(button));
    }

    // Second pass: a neighbour can appear later in the layout than the button that names it.
    for (const Built& entry : built)
    {
        const std::array<const std::string*, UI_Button::NeighbourCount> names = {
            &entry.myDesc->myLeftNeighbor, &entry.myDesc->myRightNeighbor, &entry.myDesc->myTopNeighbor,
            &entry.myDesc->myBottomNeighbor, &entry.myDesc->myOtherNeighbor};
        for (std::size_t slot = 0; slot < names.size(); ++slot)
        {
            // Slot i takes the i-th name. An empty name leaves the slot as it is, while a name
            // that no button has sets a null neighbour.
            if (!names[slot]->empty())
                entry.myButton->SetNeighbour(slot, GetButton(*names[slot]));
        }
    }

    for (UI_SliderKnob* knob : knobs)
    {
        // Runs only after every neighbour is set, because a knob needs its Other neighbour. Its
        // initial value is applied only when InitRange succeeds.
        if (knob->GetNeighbour(UI_Button::Other) && knob->InitRange())
            knob->ApplyInitialValue();
    }

    if (AssetRegistry* registry = AssetRegistry::Get())
    {
        // The sound asset is named after the layout's scene: a scene named Options looks up
        // BNSFX_Options.json. Map names without a button are ignored. Because SetStateSound keeps
        // the first sound per state, a PLAY_SFX bound earlier by the layout functions wins over
        // this map.
        const std::shared_ptr<ButtonSFXAsset> sounds =
            registry->GetAsset<ButtonSFXAsset>("BNSFX_" + layout->mySceneName + ".json");
        if (const ButtonSFXMap* map = sounds ? sounds->GetMap() : nullptr)
        {
            for (const auto& [name, states] : *map)
            {
                UI_Button* button = GetButton(name);
                if (!button)
                    continue;
                for (const auto& [state, sound] : states)
                    button->SetStateSound(state, sound);
            }
        }
    }
    return true;
}

void UIManager::AddVisual(UI_Object2D* aVisual)
{
    if (!aVisual)
        return;
    // The index is the vector size before the push, which is the new object's position. On a
    // duplicate name try_emplace keeps the first entry, so the later object is still owned and
    // updated but cannot be found by name.
    myVisualIndexByName.try_emplace(aVisual->GetName(), static_cast<std::uint32_t>(myVisuals.size()));
    myVisuals.push_back(aVisual);
}

void UIManager::AddButton(UI_Button* aButton)
{
    if (!aButton)
        return;
    // Same indexing as AddVisual; mySelected refers to these positions.
    myButtonIndexByName.try_emplace(aButton->GetName(), static_cast<std::uint32_t>(myButtons.size()));
    myButtons.push_back(aButton);
}

UI_Object2D* UIManager::GetVisual(const std::string& aName) const
{
    const auto found = myVisualIndexByName.find(aName);
    return found != myVisualIndexByName.end() ? myVisuals[found->second] : nullptr;
}

UI_Button* UIManager::GetButton(const std::string& aName) const
{
    const auto found = myButtonIndexByName.find(aName);
    return found != myButtonIndexByName.end() ? myButtons[found->second] : nullptr;
}

bool UIManager::FadeInVisual(const std::string& aVisualName, float aSeconds)
{
    UI_Object2D* visual = GetVisual(aVisualName);
    if (!visual)
        return false;
    const auto found = myFades.find(visual);
    if (found == myFades.end())
    {
        visual->SetVisible(true, false);
        visual->SetTint({1.0f, 1.0f, 1.0f, 0.0f});
        // A new fade shows the visual at alpha 0 with elapsed 0.
        myFades[visual] = UIFadeRecord{false, aSeconds, 0.0f};
    }
    else
        found->second = UIFadeRecord{false, aSeconds, Clamp01(visual->GetTint().w) * aSeconds};
    return true;
}

bool UIManager::FadeOutVisual(const std::string& aVisualName, float aSeconds)
{
    UI_Object2D* visual = GetVisual(aVisualName);
    if (!visual || !visual->IsVisible())
        return false;
    const auto found = myFades.find(visual);
    if (found == myFades.end())
        myFades[visual] = UIFadeRecord{true, aSeconds, 0.0f};
    else
        found->second = UIFadeRecord{true, aSeconds, (1.0f - Clamp01(visual->GetTint().w)) * aSeconds};
    return true;
}

const UIFadeRecord* UIManager::GetFade(const UI_Object2D* aVisual) const
{
    // The map is keyed by non-const pointer; the cast only serves the lookup.
    const auto found = myFades.find(const_cast<UI_Object2D*>(aVisual));
    return found != myFades.end() ? &found->second : nullptr;
}

bool UIManager::SelectButton(const std::string& aName)
{
    const auto found = myButtonIndexByName.find(aName);
    if (found == myButtonIndexByName.end())
        return false;
    return SelectButtonByIndex(static_cast<std::int32_t>(found->second));
}

bool UIManager::SelectButtonByIndex(std::int32_t anIndex)
{
    // The old button goes back to Neutral only when the selection actually changes. Selecting the
    // current index again re-sends Hovered, which SetState ignores when the button is already
    // hovered. The index is not range-checked.
    if (anIndex != mySelected && mySelected != -1)
        myButtons[static_cast<std::size_t>(mySelected)]->SetState(eButtonState::Neutral);
    mySelected = anIndex;
    if (mySelected != -1)
        myButtons[static_cast<std::size_t>(mySelected)]->SetState(eButtonState::Hovered);
    return true;
}

UI_Object2D* UIManager::GetTopObjectAt(const Vector2<float>& aPoint) const
{
    UI_Object2D* top = nullptr;
    auto consider = [&](UI_Object2D* anObject) {
        // Objects without a sprite are never hit.
        if (!anObject->GetSprite() || !Contains(anObject->GetScreenRect(), aPoint))
            return;
        // Among equal layers the later one wins.
        if (!top || anObject->GetSprite()->GetLayer() >= top->GetSprite()->GetLayer())
            top = anObject;
    };
    // Buttons are considered before visuals, so at equal layers a visual covering a button wins.
    for (UI_Button* button : myButtons)
        consider(button);
    for (UI_Object2D* visual : myVisuals)
        consider(visual);
    return top;
}

void UIManager::Update(float aDeltaTime)
{
    CommonUtilities::Event event;
    // While inactive, queued events are drained and dropped, so the loop below finds none. Fades,
    // object updates, selection and navigation still run.
    if (!myIsActive)
    {
        while (myListener.PollEvent(event))
        {
        }
    }
    while (myListener.PollEvent(event))
        HandleEvent(event);

    // Runs before the object updates so the tint a fade sets is already in place when each object
    // updates.
    UpdateFades(aDeltaTime);

    for (UI_Object2D* visual : myVisuals)
        visual->Update(aDeltaTime);
    for (UI_Button* button : myButtons)
        button->Update(aDeltaTime);

    // Runs before navigation so a button hovered by the mouse this frame is the one that receives
    // primary input and moves.
    UpdateSelection();
    UpdateNavigation();
}

void UIManager::HandleEvent(const CommonUtilities::Event& anEvent)
{
    const NameHash id = anEvent.myId;
    // The three option toggles need no payload; each only flips the matching tick button's alpha.
    if (id == EventToggleFullscreen)
        return FlipTickAlpha(GetButton(OptionsUI::FullscreenTick.myName));
    if (id == EventToggleVsync)
        return FlipTickAlpha(GetButton(OptionsUI::VSyncTick.myName));
    if (id == EventToggleCameraShake)
        return FlipTickAlpha(GetButton(OptionsUI::CameraShakeTick.myName));

    // Every other event needs a std::string payload naming the object; any other payload is
    // ignored.
    const std::string* name = std::any_cast<std::string>(&anEvent.myPayload);
    if (!name)
        return;
    const bool isButtonEvent = id == EventShowButton || id == EventHideButton || id == EventToggleButton;
    // Button events look only among buttons, and visual events only among visuals.
    UI_Object2D* target = isButtonEvent ? static_cast<UI_Object2D*>(GetButton(*name)) : GetVisual(*name);
    if (!target)
        return;
    // Show and hide pass true as the second SetVisible argument; toggles pass false.
    if (id == EventShowButton || id == EventShowVisual)
        target->SetVisible(true, true);
    else if (id == EventHideButton || id == EventHideVisual)
        target->SetVisible(false, true);
    else if (id == EventToggleButton || id == EventToggleVisual)
        target->SetVisible(!target->IsVisible(), false);
}

void UIManager::UpdateFades(float aDeltaTime)
{
    for (auto it = myFades.begin(); it != myFades.end();)
    {
        UI_Object2D* visual = it->first;
        UIFadeRecord& fade = it->second;
        // t comes from the elapsed time before this frame's delta is added, so the first update of
        // a new fade draws alpha 0 (in) or 1 (out). With duration 0 the first update is 0/0 and
        // later ones are elapsed/0 = infinity, clamped to 1, so the fade ends on the second
        // update.
        float t = fade.myElapsed / fade.myDuration;
        // 0 / 0 counts as the start.
        t = std::isnan(t) ? 0.0f : Clamp01(t);
        bool isFinished = false;
        float alpha = 0.0f;
        if (fade.myIsFadingOut)
        {
            // Reaching alpha 0 hides the visual; the tint is still written as 0 below before the
            // record is erased.
            alpha = 1.0f - t;
            if (alpha <= 0.0f)
            {
                visual->SetVisible(false, false);
                isFinished = true;
            }
        }
        else
        {
            alpha = t;
            isFinished = alpha >= 1.0f;
        }
        // Example: duration 0.5 and elapsed 0.25 draw alpha 0.5 for a fade in; the record then
        // holds 0.25 + delta.
        fade.myElapsed += aDeltaTime;
        visual->SetTint({1.0f, 1.0f, 1.0f, alpha});
        // erase returns the next iterator, so removing finished fades keeps the loop valid.
        it = isFinished ? myFades.erase(it) : std::next(it);
    }
}

void UIManager::UpdateSelection()
{
    const InputSystem* input = InputSystem::Get();
    if (!input)
        return;
    const DeviceType device = input->GetActiveDeviceType();
    // Mouse: the topmost object under the pointer decides. Slider knobs count as buttons, since
    // only the Visual kind is excluded.
    if (device == DeviceType::KeyboardMouse)
    {
        const Vector2<int> mouse = input->GetMousePosition();
        const UI_Object2D* hit = GetTopObjectAt(PointerFromBottom(mouse));
        const bool isOverButton = hit && hit->GetKind() != UI_Object2D::KindVisual;
        if (isOverButton)
        {
            const auto found = myButtonIndexByName.find(hit->GetName());
            // Looked up by the hit object's name, so with duplicate names the first registered
            // button is selected.
            if (found != myButtonIndexByName.end() && static_cast<std::int32_t>(found->second) != mySelected)
                SelectButtonByIndex(static_cast<std::int32_t>(found->second));
        }
        else if (mouse.x != myLastMousePosition.x || mouse.y != myLastMousePosition.y)
        {
            // Off any button, the selection is dropped only when the mouse has moved since the
            // last frame. A selection made with keys or gamepad therefore survives while the mouse
            // rests.
            if (mySelected != -1)
                myButtons[static_cast<std::size_t>(mySelected)]->SetState(eButtonState::Neutral);
            mySelected = -1;
        }
        myLastMousePosition = {mouse.x, mouse.y};
    }
    else if (device == DeviceType::Gamepad && mySelected == -1 && !myButtons.empty())
    {
        // A gamepad with nothing selected selects the first button at once.
        mySelected = 0;
        myButtons.front()->SetState(eButtonState::Hovered);
    }
}

void UIManager::UpdateNavigation()
{
    const InputSystem* input = InputSystem::Get();
    if (!input)
        return;
    const Vector2<float> push = input->GetPlanar(NavigationAction);
    // Centred when the squared deflection is at most 0.01: a push of (0.05, 0.05) gives 0.005 and
    // counts as centred. Pushes between 0.1 and 0.5 are neither centred nor strong enough to move.
    const bool isCentred = push.x * push.x + push.y * push.y <= CentredRadiusSquared;

    if (mySelected != -1)
    {
        UI_Button* button = myButtons[static_cast<std::size_t>(mySelected)];
        // When several report in the same frame, pressed outranks released, which outranks held.
        if (input->IsButtonPressed(PrimaryAction))
            button->SetState(eButtonState::Pressed);
        else if (input->IsButtonReleased(PrimaryAction))
            button->SetState(eButtonState::Released);
        else if (input->IsButtonHeld(PrimaryAction))
            button->SetState(eButtonState::Held);

        const float now = TotalTime();
        // Moves at most once per 0.2 seconds while held. A centred input resets the time to 0, so
        // the first push after resting moves at once, given at least 0.2 seconds of total time.
        if (now > myLastNavigationTime + NavigationRepeat)
        {
            // Read before any move: a move changes the selection.
            UI_Button* right = button->GetNeighbour(UI_Button::Right);
            UI_Button* left = button->GetNeighbour(UI_Button::Left);
            UI_Button* top = button->GetNeighbour(UI_Button::Top);
            UI_Button* bottom = button->GetNeighbour(UI_Button::Bottom);
            bool hasMoved = false;
            // Horizontal and vertical are checked independently, so a diagonal push can move twice
            // in one step. The vertical move uses the original button's neighbours.
            if (push.x > NavigationThreshold)
            {
                if (right)
                    SelectButton(right->GetName());
                // Counts as a move even without a neighbour, so pushing against an edge still
                // starts the repeat delay.
                hasMoved = true;
            }
            else if (push.x < -NavigationThreshold)
            {
                if (left)
                    SelectButton(left->GetName());
                hasMoved = true;
            }
            if (push.y > NavigationThreshold)
            {
                if (top)
                    SelectButton(top->GetName());
                hasMoved = true;
            }
            else if (push.y < -NavigationThreshold)
            {
                if (bottom)
                    SelectButton(bottom->GetName());
                hasMoved = true;
            }
            if (hasMoved)
                myLastNavigationTime = now;
        }
        // Resetting here lets the next push move immediately instead of waiting out the delay.
        if (isCentred)
            myLastNavigationTime = 0.0f;
    }
    else if (!myButtons.empty() && !isCentred)
    {
        // With nothing selected, any off-centre push selects the first button and starts the
        // delay, so the first move comes one repeat interval later.
        mySelected = 0;
        myButtons.front()->SetState(eButtonState::Hovered);
        myLastNavigationTime = TotalTime();
    }
}
