#pragma once
// The names a level source may give that the game resolves by its own registration: factory ids
// and scene names; and what each factory reads of its actor, declared on its registration row.
// Taken from the game's registration itself, so the compiler accepts exactly what the game can
// build.

#include <string>
#include <vector>

struct FactoryLevelFacts;

namespace GameNames
{
// Sorted.
const std::vector<std::string>& GameFactoryIds();
const std::vector<std::string>& GameSceneNames();
// The facts of the factory registered under the id; none (all empty) for an unknown id.
const FactoryLevelFacts& GameFactoryFacts(const std::string& aFactoryID);
} // namespace GameNames
