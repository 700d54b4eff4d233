/*
 * Refuses a "tune" recipe that would last longer than any sound may. Its length comes from the
 * longest voice's note steps, its "repeat" and its "tempo", through the same helpers the sound
 * step uses, and the fault sits at the member an author would change.
 */
#include "ContentSourceKeys.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace Content
{
void RecipeTuneWithinTheLongestSound(const rapidjson::Value& aRecipe, std::vector<JsonFault>& outFaults)
{
    if (!aRecipe.IsObject())
        return;
    const auto kind = aRecipe.FindMember("kind");
    const auto voices = aRecipe.FindMember("voices");
    if (kind == aRecipe.MemberEnd() || !kind->value.IsString() || std::string_view(kind->value.GetString()) != "tune" ||
        voices == aRecipe.MemberEnd() || !voices->value.IsArray())
        return;
    // A voice without text "notes" adds no steps, so a tune with none lasts 0 s and passes.
    std::size_t longest = 0;
    for (const rapidjson::Value& voice : voices->value.GetArray())
    {
        if (!voice.IsObject())
            continue;
        const auto notes = voice.FindMember("notes");
        if (notes != voice.MemberEnd() && notes->value.IsString())
            longest = std::max(longest, RecipeNoteSteps({notes->value.GetString(), notes->value.GetStringLength()}));
    }
    // A missing or non-number member takes the default, leaving a wrongly typed value to the key
    // declarations' own refusal.
    const auto number = [&](const char* aName, double aDefault) {
        const auto member = aRecipe.FindMember(aName);
        return member != aRecipe.MemberEnd() && member->value.IsNumber() ? member->value.GetDouble() : aDefault;
    };
    const double tempo = number("tempo", 110.0);
    const double repeat = number("repeat", 1.0);
    // A tempo out of its range is its own declaration's refusal.
    if (!(tempo >= RecipeSlowestTempo && tempo <= RecipeFastestTempo))
        return;
    const double seconds = RecipeTuneSeconds(longest, repeat, tempo);
    if (seconds <= RecipeLongestSeconds)
        return;
    const auto repeated = aRecipe.FindMember("repeat");
    char text[160];
    // The fault blames "repeat" only when it multiplies. For example, 240 steps at repeat 2 and
    // tempo 110 last 240 × 2 × 30 / 110 ≈ 130.9 s, so the report sits at "repeat"; 480 steps at
    // repeat 1 land at "voices".
    if (repeated != aRecipe.MemberEnd() && repeat > 1.0)
    {
        std::snprintf(text, sizeof(text), "\"repeat\" %g makes the tune last %.10g s; a sound lasts at most %g s",
                      repeat, seconds, RecipeLongestSeconds);
        outFaults.push_back({&repeated->name, text});
    }
    else
    {
        std::snprintf(text, sizeof(text), "the longest voice lasts %.10g s; a sound lasts at most %g s", seconds,
                      RecipeLongestSeconds);
        outFaults.push_back({&voices->name, text});
    }
}
} // namespace Content
