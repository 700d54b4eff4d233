#pragma once
// The member names the content tool's steps read of its own json sources, for the build's check of
// them: each declaration beside the others here, as the check and the step that reads the source
// both need it.

#include "assets/JsonKeys.h"
#include "audio/StudioBankReader.h"
#include "graphics/assets/UILayoutAsset.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace Content
{
// Lines.json (the sound bank step): each name is a line's, each value its text (the line's steps
// and the menus' panels look lines up by name).
inline constexpr JsonKeys LinesKeys{.myAnyName = true, .myEachIs = JsonIs::Text};

// A sound recipe (AudioSynth::Make): the member names it looks up, its kinds' together, and what
// it can use of each; a tune's voices as a list. The synthesiser refuses a value past these
// itself too, so the tool never makes a sound it cannot hold.
inline constexpr double RecipeLongestSeconds = 120.0; // any sound
inline constexpr double RecipeSlowestTempo = 30.0;
inline constexpr double RecipeFastestTempo = 300.0;
// The kinds the synthesiser makes, and "speech", which the step speaks from Lines.json.
inline constexpr std::string_view RecipeKinds[] = {"chime", "blip", "noise", "loop", "tune", "speech"};
// The steps of a voice's notes (an eighth each: a note, a hold "-" or a rest ".").
inline std::size_t RecipeNoteSteps(std::string_view someNotes)
{
    std::size_t steps = 0;
    for (std::size_t i = 0; i < someNotes.size(); ++i)
        steps += !std::isspace(static_cast<unsigned char>(someNotes[i])) &&
                 (i == 0 || std::isspace(static_cast<unsigned char>(someNotes[i - 1])));
    return steps;
}
// How long a tune lasts: its longest voice's steps, played aRepeat times, at aTempo eighths a minute
// over two (an eighth is 30 / tempo seconds).
inline double RecipeTuneSeconds(std::size_t aLongestSteps, double aRepeat, double aTempo)
{
    return double(aLongestSteps) * std::max(aRepeat, 1.0) * 30.0 / aTempo;
}
// A tune longer than any sound may be, at its "repeat" (or its longest voice when it repeats once).
void RecipeTuneWithinTheLongestSound(const rapidjson::Value& aRecipe, std::vector<JsonFault>& outFaults);

inline constexpr JsonKey RecipeVoiceKeyNames[] = {{"notes", nullptr, JsonIs::Text},
                                                  {"gain", nullptr, JsonIs::Number()},
                                                  {"pan", nullptr, JsonIs::Number()},
                                                  {"brightness", nullptr, JsonIs::Number()}};
inline constexpr JsonKeys RecipeVoiceKeys{RecipeVoiceKeyNames};
inline constexpr JsonKeys RecipeVoicesKeys{.myElements = &RecipeVoiceKeys};
inline constexpr JsonKey RecipeKeyNames[] = {
    {"kind", nullptr, JsonIs::OneOf(RecipeKinds)},
    {"seconds", nullptr, JsonIs::Number(0.0, RecipeLongestSeconds)},
    {"notes", nullptr, JsonIs::Numbers(0)},
    {"spacing", nullptr, JsonIs::Number(0.0)},
    {"decay", nullptr, JsonIs::Number()},
    {"gain", nullptr, JsonIs::Number()},
    {"from", nullptr, JsonIs::Number(0.0)},
    {"to", nullptr, JsonIs::Number(0.0)},
    {"shape", nullptr, JsonIs::Text},
    {"attack", nullptr, JsonIs::Number()},
    {"smooth", nullptr, JsonIs::Number()},
    {"tone", nullptr, JsonIs::Number()},
    {"seed", nullptr, JsonIs::Number(0.0, double(std::numeric_limits<std::uint32_t>::max()))},
    {"tones", nullptr, JsonIs::Numbers(0)},
    {"pulse", nullptr, JsonIs::Number()},
    {"pulseDepth", nullptr, JsonIs::Number()},
    {"noise", nullptr, JsonIs::Number()},
    {"tempo", nullptr, JsonIs::Number(RecipeSlowestTempo, RecipeFastestTempo)},
    {"repeat", nullptr, JsonIs::WholeNumber(1.0, JsonIs::Unbounded)},
    {"voices", &RecipeVoicesKeys, JsonIs::Array}};
inline constexpr JsonKeys RecipeKeys{.myMembers = RecipeKeyNames, .myRule = &RecipeTuneWithinTheLongestSound};
// A recipe's "shape" (a blip's wave): AudioSynth draws "square" as a square wave, any other as a sine.
inline constexpr std::string_view RecipeShapes[] = {"sine", "square"};

// Master.bank.json (the sound bank step): the bank as the game reads it, where a sound may give a
// "recipe" in place of its file; the step makes the file from the recipe (its own "name" and
// "line", and the synthesiser's members) and takes the recipe out of the bank it writes.
inline const JsonKeys& BankSourceKeys()
{
    static const JsonKeys& ourRecipe =
        JsonKeysWith(RecipeKeys, {}, {{"name", nullptr, JsonIs::Text}, {"line", nullptr, JsonIs::Text}});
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
inline constexpr std::string_view LabelStyles[] = {"Caption", "Button", "SmallButton", "Title",
                                                   "Heading", "Hint",   "Page",        "Prompt"};
// The canvas, in pixels, a label of each style is drawn on: a layout box of other proportions
// stretches its letters out of shape.
struct LabelCanvas
{
    std::string_view myStyle;
    int myWidth;
    int myHeight;
};
inline constexpr LabelCanvas LabelCanvases[] = {
    {"Caption", 512, 64},   {"Button", 384, 96}, {"SmallButton", 192, 96}, {"Title", 1024, 160},
    {"Heading", 1024, 160}, {"Hint", 960, 540},  {"Page", 1024, 768},      {"Prompt", 1536, 64},
};
// The canvas of aStyle; a style the step does not know is drawn as a "Caption".
constexpr const LabelCanvas& LabelCanvasOf(std::string_view aStyle)
{
    for (const LabelCanvas& canvas : LabelCanvases)
    {
        if (canvas.myStyle == aStyle)
            return canvas;
    }
    return LabelCanvases[0];
}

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
