#pragma once
// The member names the content tool's steps read of its own json sources, for the build's check of
// them: each declaration beside the others here, as the check and the step that reads the source
// both need it.

#include "assets/JsonKeys.h"
#include "audio/StudioBankReader.h"
#include "graphics/assets/UILayoutAsset.h"

#include <string_view>

namespace Content
{
// Lines.json (the sound bank step): each name is a line's, each value its text (the line's steps
// and the menus' panels look lines up by name).
inline constexpr JsonKeys LinesKeys{.myAnyName = true, .myEachIs = JsonIs::Text};

// A sound recipe (AudioSynth::Make): the member names it looks up, its kinds' together; a tune's
// voices as a list.
inline constexpr JsonKey RecipeVoiceKeyNames[] = {{"notes"}, {"gain"}, {"pan"}, {"brightness"}};
inline constexpr JsonKeys RecipeVoiceKeys{RecipeVoiceKeyNames};
inline constexpr JsonKeys RecipeVoicesKeys{.myElements = &RecipeVoiceKeys};
inline constexpr JsonKey RecipeKeyNames[] = {{"kind"},  {"seconds"}, {"notes"},  {"spacing"},
                                             {"decay"}, {"gain"},    {"from"},   {"to"},
                                             {"shape"}, {"attack"},  {"smooth"}, {"tone"},
                                             {"seed"},  {"tones"},   {"pulse"},  {"pulseDepth"},
                                             {"noise"}, {"tempo"},   {"repeat"}, {"voices", &RecipeVoicesKeys}};
inline constexpr JsonKeys RecipeKeys{RecipeKeyNames};
// A recipe's "shape" (a blip's wave): AudioSynth draws "square" as a square wave, any other as a sine.
inline constexpr std::string_view RecipeShapes[] = {"sine", "square"};

// Master.bank.json (the sound bank step): the bank as the game reads it, where a sound may give a
// "recipe" in place of its file; the step makes the file from the recipe (its own "name" and
// "line", and the synthesiser's members) and takes the recipe out of the bank it writes.
inline const JsonKeys& BankSourceKeys()
{
    static const JsonKeys& ourRecipe = JsonKeysWith(RecipeKeys, {}, {{"name"}, {"line"}});
    static const JsonKeys& ourSource =
        JsonKeysWith(Studio::BankReader::DeclaredKeys(), {"events", "", "sounds", ""}, {{"recipe", &ourRecipe}});
    return ourSource;
}

// Labels.json (the menus' texture step): each name is a texture's; each label gives its "Text" and
// the "Style" it is drawn in.
inline constexpr JsonKey LabelKeyNames[] = {{"Text", nullptr, JsonIs::Text}, {"Style", nullptr, JsonIs::Text}};
inline constexpr JsonKeys LabelKeys{LabelKeyNames};
inline constexpr JsonKeys LabelsKeys{.myAnyName = true, .myEachMember = &LabelKeys, .myEachIs = JsonIs::Object};
// The styles the step draws a label in (its Label); any other is drawn as a "Caption".
inline constexpr std::string_view LabelStyles[] = {"Caption", "Button", "Title", "Heading", "Hint", "Page"};

// LevelTemplate.json (the level UI step): a UI layout as the game reads it, with the "Levels" the
// step writes a layout for, by each level's short name, and the parts it sets in each (the
// "LevelTitle" texture); the step takes "Levels" out of the layouts it writes.
inline const JsonKeys& LevelTemplateKeys()
{
    static constexpr JsonKey ourPartKeys[] = {{"LevelTitle", nullptr, JsonIs::Text}};
    static constexpr JsonKeys ourParts{ourPartKeys};
    static constexpr JsonKeys ourLevels{.myAnyName = true, .myEachMember = &ourParts, .myEachIs = JsonIs::Object};
    static const JsonKeys& ourTemplate =
        JsonKeysWith(UILayoutAsset::DeclaredKeys(), {}, {{"Levels", &ourLevels, JsonIs::Object}});
    return ourTemplate;
}
} // namespace Content
