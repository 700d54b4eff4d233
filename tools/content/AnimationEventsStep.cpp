// Animation events ("AE_" json): the player's run-cycle footsteps and the watcher's shot in its
// shooting loop, the two files the game's animators ask for, and marks on the test dummy's sway.

#include "ContentStep.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace
{
struct EventSpec
{
    const char* myId;
    float myTime; // seconds from the start of the clip
    const char* myValue;
};

// Strict json; times keep a fraction so they read as floats.
std::string EventsJson(const std::vector<EventSpec>& someEvents)
{
    std::string json = "{\n  \"Events\": [\n";
    for (std::size_t i = 0; i < someEvents.size(); ++i)
    {
        json += fmt::format("    {{ \"ID\": \"{}\", \"Time\": {:.3f}, \"Value\": \"{}\" }}{}\n", someEvents[i].myId,
                            someEvents[i].myTime, someEvents[i].myValue, i + 1 < someEvents.size() ? "," : "");
    }
    json += "  ]\n}\n";
    return json;
}
} // namespace

VIMO_CONTENT_STEP(AnimationEvents, 24)
{
    const std::filesystem::path folder = aContext.myGeneratedDir / "Animations";
    // A foot lands twice per run cycle; each landing raises a sound source and a dust puff.
    bool ok = Content::WriteFileIfChanged(folder / "AE_Player_RunCycle.json", EventsJson({
                                                                                  {"P_STEP_SOURCE", 0.200f, "Left"},
                                                                                  {"A_STEP_SOURCE", 0.200f, "Left"},
                                                                                  {"P_STEP_SOURCE", 0.533f, "Right"},
                                                                                  {"A_STEP_SOURCE", 0.533f, "Right"},
                                                                              }));
    // A burst is four shots, one per quarter of the 1 s loop, each well inside the clip: the loop
    // plays once, and an event at its very start or end would never be reached.
    ok = Content::WriteFileIfChanged(folder / "AE_Watcher_ShootingLoop.json",
                                     EventsJson({{"FIRE_SOURCE", 0.125f, "Muzzle"},
                                                 {"FIRE_SOURCE", 0.375f, "Muzzle"},
                                                 {"FIRE_SOURCE", 0.625f, "Muzzle"},
                                                 {"FIRE_SOURCE", 0.875f, "Muzzle"}})) &&
         ok;
    // Near the 1 s clip's start and end and at its middle: inside the clip, as a looping player's
    // open window reaches no event at exactly 0 or 1 s.
    ok = Content::WriteFileIfChanged(
             aContext.myGeneratedDir / "Characters" / "AE_TestDummy_Sway.json",
             EventsJson(
                 {{"SWAY_START", 0.100f, "Start"}, {"SWAY_MIDDLE", 0.500f, "Middle"}, {"SWAY_END", 0.900f, "End"}})) &&
         ok;
    return ok;
}
