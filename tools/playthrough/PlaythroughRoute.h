#pragma once
// A level's play-through route: the "Route" array of its source (Assets/Levels/<Level>.level.json)
// or of a route file of its own ({"Route": [...]}), as steps the driver plays in order.

#include "assets/JsonKeys.h"
#include "foundation/Vector.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Playthrough
{
struct RouteStep
{
    enum class Kind
    {
        Go,           // walk to "To"
        Jump,         // from "From" jump towards "To"; "Kicks" air kicks; "Grab" ends hanging on a ledge
        PlungeJump,   // from "From" jump, plunge, and jump again from the plunge towards "To"
        Slide,        // slide towards "To", again whenever the slide ends before it
        Climb,        // climb the ledge the player hangs on
        Bubble,       // from "From" jump into the dash bubbles and dash from each towards "To"
        Interact,     // press interact where the player stands
        WaitState,    // wait for the player's state "State"
        Wait,         // stand still for "Seconds"
        WaitWatcher,  // wait until watcher "Enemy" walks with its back to the player
        WaitPlatform, // wait until moving platform "Index" is over "To"
        WallKicks,    // from "From" jump between two walls, kick off them "Kicks" times, land on "To"
        Checkpoint,   // the mark a death resumes at once checkpoint "Index" is active
        Subtitle,     // the subtitle manager has started the line of sequence "Line" since the last such step
        Hold,         // the stick pushed fully forward (the camera's way) for "Seconds" of game time, whatever happens
    };

    Kind myKind = Kind::Go;
    CommonUtilities::Vector3f myFrom;
    CommonUtilities::Vector3f myTo;
    bool myHasFrom = false;
    bool myHasTo = false;
    int myKicks = 0;
    bool myGrab = false;
    // A death ends this step (a test of the respawn) instead of resuming at the mark.
    bool myDies = false;
    float mySeconds = 10.0f; // the step's limit; Wait's and Hold's length
    int myIndex = 0;         // Checkpoint's index, WaitWatcher's enemy, WaitPlatform's platform
    std::string myState;     // WaitState's state name
    std::string myLine;      // Subtitle's sequence name
};

// The member names ReadRoute looks up in a step, which the level compiler asks of a source's route.
inline constexpr JsonKey RouteStepKeyNames[] = {{"Step"},    {"From"},  {"To"},    {"Kicks"}, {"Grab"}, {"Dies"},
                                                {"Seconds"}, {"Index"}, {"Enemy"}, {"State"}, {"Line"}};
inline constexpr JsonKeys RouteStepKeys{RouteStepKeyNames};

const char* KindName(RouteStep::Kind aKind);

// Reads the "Route" of a level source or route file; false with anError naming the file and the
// step at fault.
bool ReadRoute(const std::filesystem::path& aPath, std::vector<RouteStep>& anOut, std::string& anError);
} // namespace Playthrough
