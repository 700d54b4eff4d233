// UIManager::BindLayoutFunctions: a layout's per-state functions turned into button callbacks.

#include "assets/ButtonState.h"
#include "foundation/StringHash.h"
#include "foundation/Vector.h"
#include "graphics/assets/UILayoutDesc.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

#include <any>
#include <string>
#include <string_view>

namespace
{
using NameHash = CommonUtilities::TStringHash<char>;

constexpr NameHash ChangeVolume{"CHANGE_VOLUME"};
constexpr NameHash SwapSprite{"SWAP_SPRITE"};
constexpr NameHash ChangeTint{"CHANGE_TINT"};
constexpr NameHash ChangeTintIfAlpha{"CHANGE_TINT_IF_ALPHA"};
constexpr NameHash PlaySfx{"PLAY_SFX"};
// Layout files name these five by their text; their hashes are pinned here.
static_assert(ChangeVolume.myHash == 0x572e5db5u);
static_assert(SwapSprite.myHash == 0x87e1b273u);
static_assert(ChangeTint.myHash == 0x6a9baecfu);
static_assert(ChangeTintIfAlpha.myHash == 0x3cb5961au);
static_assert(PlaySfx.myHash == 0x198d26e0u);

constexpr NameHash ChangeCamSensitivity{"CHANGE_CAM_SENSITIVITY"};
constexpr NameHash NextImage{"NEXT_IMAGE"};
// Every id a layout may name: first those whose function posts an event of the same id with the
// Data text as payload, then the other text functions, then the colour functions.
constexpr std::string_view FunctionIds[] = {"PUSH_SCENE",
                                            "PUSH_SCENE_ASYNC",
                                            "PUSH_SCENE_POP_N",
                                            "CHANGE_SCENE",
                                            "EXIT_SCENE",
                                            "EXIT_GAME",
                                            "START_NEW_GAME",
                                            "TOGGLE_FULLSCREEN",
                                            "TOGGLE_VSYNC",
                                            "TOGGLE_CAMERA_SHAKE",
                                            "CYCLE_RESOLUTION_UP",
                                            "CYCLE_RESOLUTION_DOWN",
                                            "CHANGE_CAM_SENSITIVITY",
                                            "CHANGE_VOLUME",
                                            "NEXT_IMAGE",
                                            "SWAP_SPRITE",
                                            "PLAY_SFX",
                                            "CHANGE_TINT",
                                            "CHANGE_TINT_IF_ALPHA"};
// The first 12 ids in FunctionIds are event functions and the last 2 are colour functions.
// Changing the list's order or length means changing these counts with it.
constexpr std::size_t EventFunctionCount = 12;
constexpr std::size_t ColourFunctionCount = 2;

// Compares by hash, rehashing each listed text on every call.
bool IsEventFunction(NameHash anId)
{
    for (std::size_t i = 0; i < EventFunctionCount; ++i)
    {
        if (NameHash(FunctionIds[i]) == anId)
            return true;
    }
    return false;
}
} // namespace

UILayoutFunctionData UIManager::LayoutFunctionData(std::string_view anId)
{
    const NameHash id(anId);
    for (std::size_t i = 0; i < std::size(FunctionIds); ++i)
    {
        // Index i is Text unless it lies in the last ColourFunctionCount entries. With 19 ids,
        // PLAY_SFX at 16 gives 18 < 19, so Text; CHANGE_TINT at 17 gives 19, so Colour.
        if (NameHash(FunctionIds[i]) == id)
            return i + ColourFunctionCount < std::size(FunctionIds) ? UILayoutFunctionData::Text
                                                                    : UILayoutFunctionData::Colour;
    }
    return UILayoutFunctionData::Unknown;
}

std::span<const std::string_view> UIManager::LayoutFunctionIds()
{
    // The span views the static array, so it stays valid for the whole program.
    return FunctionIds;
}

void UIManager::BindLayoutFunctions(UI_Button* aButton, const std::vector<UILayoutFunctionDesc>& someFunctions)
{
    if (!aButton)
        return;
    for (const UILayoutFunctionDesc& function : someFunctions)
    {
        // Empty ids are skipped before hashing.
        if (function.myId.empty())
            continue;
        const NameHash id(function.myId);
        // At most one of these is non-null, depending on the type the std::any holds.
        const std::string* text = std::any_cast<std::string>(&function.myData);
        const auto* colour = std::any_cast<CommonUtilities::Vector4<float>>(&function.myData);
        const eButtonState state = function.myState;
        // This check guarantees that the pointer dereferenced below is non-null for the id's data
        // kind. An unknown id or wrongly typed data skips the function.
        switch (LayoutFunctionData(function.myId))
        {
        case UILayoutFunctionData::Text:
            if (!text)
                continue;
            break;
        case UILayoutFunctionData::Colour:
            if (!colour)
                continue;
            break;
        case UILayoutFunctionData::Unknown:
            continue;
        }

        // Event functions, CHANGE_VOLUME and CHANGE_CAM_SENSITIVITY keep the id together with the
        // text; the remaining ids pass only their data. PLAY_SFX becomes a state sound, which the
        // sound asset loaded later in BuildFromLayout cannot replace.
        if (IsEventFunction(id))
            aButton->SetFunctionEvent(state, UI_Button::TEvent{id, *text});
        else if (id == ChangeVolume)
            aButton->SetVolumeFunction(state, UI_Button::TEvent{id, *text});
        else if (id == ChangeCamSensitivity)
            aButton->SetChangeCamSensitivityFunction(state, UI_Button::TEvent{id, *text});
        else if (id == NextImage)
            aButton->SetToggleNextFunction(state, *text);
        else if (id == SwapSprite)
            aButton->SetSwapSpriteFunction(state, *text);
        else if (id == ChangeTint)
            aButton->SetTintChangeFunction(state, *colour);
        else if (id == ChangeTintIfAlpha)
            aButton->SetTintChangeIfAlphaFunction(state, *colour);
        else if (id == PlaySfx)
            aButton->SetStateSound(state, *text);
    }
}
