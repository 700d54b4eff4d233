#pragma once
// A scene's user interface as its "UI_" layout file describes it: plain records that the UI
// manager turns into visuals and buttons.

#include "assets/ButtonState.h"
#include "foundation/Vector.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Material;
class MaterialAsset;

enum class UIObjectType : std::int32_t
{
    Visual = 0,
    Button = 1, // also "SliderBar"
    SliderKnob = 2,
    Tooltip = 4,
};

// The names a layout object's "Type" may give; the loader takes any other name as a visual.
inline constexpr std::string_view UIObjectTypeNames[] = {"Visual", "Button", "SliderBar", "SliderKnob", "Tooltip"};

// The kind a "Type" name selects; none for a name that is not one of UIObjectTypeNames.
constexpr std::optional<UIObjectType> UIObjectTypeFromName(std::string_view aName)
{
    if (aName == "Visual")
        return UIObjectType::Visual;
    if (aName == "Button" || aName == "SliderBar")
        return UIObjectType::Button;
    if (aName == "SliderKnob")
        return UIObjectType::SliderKnob;
    if (aName == "Tooltip")
        return UIObjectType::Tooltip;
    return std::nullopt;
}

struct UILayoutFunctionDesc
{
    eButtonState myState = eButtonState::Neutral;
    std::string myId;
    // A std::string, a CommonUtilities::Vector4<float> or nothing.
    std::any myData;
};

struct UILayoutObjectDesc
{
    std::string myName;
    UIObjectType myType = UIObjectType::Visual;
    CommonUtilities::Vector2<float> myPosition{0.0f, 0.0f};
    CommonUtilities::Vector2<float> mySize{0.0f, 0.0f};
    float myRotation = 0.0f; // degrees
    CommonUtilities::Vector2<float> myPivot{0.5f, 0.5f};
    CommonUtilities::Vector2<float> myTextureRectMin{0.0f, 0.0f};
    CommonUtilities::Vector2<float> myTextureRectMax{1.0f, 1.0f};
    bool myIsVisible = true;
    std::int32_t myDepthLayer = 0;
    // Both empty, or both set: the master asset and this object's own instance of it.
    std::shared_ptr<MaterialAsset> myMasterMaterial;
    std::shared_ptr<Material> myMaterial;
    std::string myTopNeighbor;
    std::string myRightNeighbor;
    std::string myBottomNeighbor;
    std::string myLeftNeighbor;
    std::string myOtherNeighbor;
    // At most one per state, in state order.
    std::vector<UILayoutFunctionDesc> myFunctions;
    // TStringHash of a keyboard key name; 0 is unbound.
    std::uint32_t myPrimaryKeyBind = 0;
    std::uint32_t mySecondaryKeyBind = 0;
    bool myIsVisibilityLocked = false;
};

struct UILayoutDesc
{
    std::string mySceneName;
    // The resolution the positions and sizes are written for.
    CommonUtilities::Vector2<float> myReferenceSize{2560.0f, 1440.0f};
    std::vector<UILayoutObjectDesc> myObjects;
};
