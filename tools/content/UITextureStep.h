#pragma once
// The member names the menus' texture step reads of Assets/UI/Labels.json, for the build's check
// of it.

#include "assets/JsonKeys.h"

namespace Content
{
// Each name is a texture's; each label gives its "Text" and the "Style" it is drawn in.
inline constexpr JsonKey LabelKeyNames[] = {{"Text"}, {"Style"}};
inline constexpr JsonKeys LabelKeys{LabelKeyNames};
inline constexpr JsonKeys LabelsKeys{.myAnyName = true, .myEachMember = &LabelKeys};
} // namespace Content
