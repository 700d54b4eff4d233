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

// The input maps the game merges, in the order it adds them (engine start-up the first two, the
// game the last): of a name bound as one kind in two of them, the first map's binding answers and
// the later one binds nothing.
inline constexpr std::string_view InputMapOrder[] = {"INPUT_Engine", "INPUT_UI", "INPUT_Game"};

// A name the code reads; myMap is the map expected to bind it, though any map of InputMapOrder may.
struct InputActionName
{
    std::string_view myMap; // the input map's asset name, "INPUT_Game", where a missing name is reported
    InputActionKind myKind;
    std::string_view myName;

    constexpr CommonUtilities::TStringHash<char> Id() const { return CommonUtilities::TStringHash<char>(myName); }
};
