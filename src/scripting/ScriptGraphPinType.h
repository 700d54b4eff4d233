#pragma once
// The pin-type record of a value type: how an editor shows pins of that type.

#include <cstdint>
#include <string>
#include <typeindex>

#include "foundation/Vector.h"

struct ScriptGraphPinType
{
    std::type_index myType = typeid(void);
    // Always the type's serialised name.
    std::string myDisplayName;
    // R, G, B, A on a 0-255 scale.
    CommonUtilities::Vector4<float> myColor;
    std::uint8_t myIsPointer = 0;
    std::uint64_t myUserWord = 0;
};
