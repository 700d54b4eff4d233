#pragma once
// The names a level source may give that the game resolves by its own registration: factory ids
// and scene names. Taken from the game's registration functions themselves, so the compiler
// accepts exactly what the game can build.

#include <string>
#include <vector>

namespace LevelCompiler
{
// Sorted.
const std::vector<std::string>& GameFactoryIds();
const std::vector<std::string>& GameSceneNames();
} // namespace LevelCompiler
