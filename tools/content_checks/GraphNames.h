#pragma once
// The names a script graph's pins carry, checked as the game resolves them while the graph runs.
// Every graph source is checked as each level and menu runs it: once for every object of a level
// source whose "Graphs" name it (with that object's "Vars") and every object a factory gives it
// (the player's ScriptedEvent, a crystal's VS_ graph, an activatable trigger's "Script:" graphs),
// against that level's UI layout (UI_<level>) and the tags and names its objects carry: their
// "Tags", what their factories give them (FactoryLevelFacts::myGives) and a directional light's.
// Each node class says what its text inputs name (scripting/ScriptNamePins.h); a value reaches a
// pin as the pin's own literal or through a variable (its default, the running object's "Vars" or
// a Set node's literal). A camera sequence's "NextSequence" names another sequence, and the
// sequences a graph starts in a level look at and follow objects by the tags of that level.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace GraphNames
{
// The game's node classes and enumerations on the script schema, as the game registers them; once
// per process.
void RegisterGameScriptSchema();

// The texts of files under the assets folder by their path relative to it ("Graphs/SG_Gate.graph.json"),
// read in place of the files themselves (an author's edit, in the tests).
using EditedTexts = std::map<std::string, std::string>;

// One report per name that resolves nowhere, at its place: "<file>:<line>:<column>: " the node
// and pin, or the level object and variable, or the sequence's member, the value as written, why
// (naming the levels it fails in) and the nearest known name ("did you mean …?") where one is
// near; then the line and a caret. A name the same place gives in several levels is one report.
// Files that do not parse are their own steps' reports and are passed over here.
std::vector<std::string> Check(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits = {});
} // namespace GraphNames
