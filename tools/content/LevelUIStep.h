#pragma once
// The member names the level UI step reads of Assets/UI/LevelTemplate.json, for the build's check
// of it.

#include "assets/JsonKeys.h"
#include "graphics/assets/UILayoutAsset.h"

namespace Content
{
// A UI layout as the game reads it, with the "Levels" the step writes a layout for, by each
// level's short name, and the parts it sets in each (the "LevelTitle" texture); the step takes
// "Levels" out of the layouts it writes.
inline const JsonKeys& LevelTemplateKeys()
{
    static constexpr JsonKey ourPartKeys[] = {{"LevelTitle"}};
    static constexpr JsonKeys ourParts{ourPartKeys};
    static constexpr JsonKeys ourLevels{.myAnyName = true, .myEachMember = &ourParts};
    static const JsonKeys& ourTemplate = JsonKeysWith(UILayoutAsset::DeclaredKeys(), {}, {{"Levels", &ourLevels}});
    return ourTemplate;
}
} // namespace Content
