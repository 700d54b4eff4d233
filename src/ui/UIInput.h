#pragma once
// The UI's input actions ("INPUT_UI") and the navigation input's rest zone, shared by the manager
// and the slider knob.

#include "foundation/StringHash.h"

namespace UIInput
{
inline constexpr CommonUtilities::TStringHash<char> PrimaryAction{"UI_Primary"};
inline constexpr CommonUtilities::TStringHash<char> NavigationAction{"UI_Nav"};
// Unitless deflection squared: a push inside this circle counts as centred (the float's own value).
inline constexpr float CentredRadiusSquared = 0.1f * 0.1f;
} // namespace UIInput
