#pragma once
// The UI's input actions (INPUT_UI, checked against the map by the content build) and the
// navigation input's rest zone, shared by the manager and the slider knob.

#include "engine/InputActionName.h"

namespace UIInput
{
inline constexpr InputActionName Primary{"INPUT_UI", InputActionKind::Button, "UI_Primary"};
inline constexpr InputActionName Navigation{"INPUT_UI", InputActionKind::Planar, "UI_Nav"};
inline constexpr InputActionName Names[] = {Primary, Navigation};
inline constexpr CommonUtilities::TStringHash<char> PrimaryAction = Primary.Id();
inline constexpr CommonUtilities::TStringHash<char> NavigationAction = Navigation.Id();
// Unitless deflection squared: a push inside this circle counts as centred (the float's own value).
inline constexpr float CentredRadiusSquared = 0.1f * 0.1f;
} // namespace UIInput
