#pragma once
// The member names the sound bank step reads of its sources (Assets/Audio), for the build's check
// of them.

#include "AudioSynth.h"

#include "assets/JsonKeys.h"
#include "audio/StudioBankReader.h"

namespace Content
{
// Lines.json: each name is a line's, each value its text (the line's steps and the menus' panels
// look lines up by name).
inline constexpr JsonKeys LinesKeys{.myAnyName = true};

// Master.bank.json: the bank as the game reads it, where a sound may give a "recipe" in place of
// its file; the step makes the file from the recipe (its own "name" and "line", and the
// synthesiser's members) and takes the recipe out of the bank it writes.
inline const JsonKeys& BankSourceKeys()
{
    static const JsonKeys& ourRecipe = JsonKeysWith(RecipeKeys, {}, {{"name"}, {"line"}});
    static const JsonKeys& ourSource =
        JsonKeysWith(Studio::BankReader::DeclaredKeys(), {"events", "", "sounds", ""}, {{"recipe", &ourRecipe}});
    return ourSource;
}
} // namespace Content
