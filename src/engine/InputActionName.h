#pragma once
// A name the game's code asks the input system for, with the map that binds it and the kind of
// binding it is read as: the code reads its actions through such a table (GameInputNames.h,
// UIInput.h) and the content build checks every row of it against the input maps.

#include "foundation/StringHash.h"

#include <string_view>

enum class InputActionKind
{
    Button,
    Axis,
    Planar,
    Spatial,
};

struct InputActionName
{
    std::string_view myMap; // the input map's asset name, "INPUT_Game"
    InputActionKind myKind;
    std::string_view myName;

    constexpr CommonUtilities::TStringHash<char> Id() const { return CommonUtilities::TStringHash<char>(myName); }
};
