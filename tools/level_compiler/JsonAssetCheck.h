#pragma once
// The json files of the assets tree read at build time the way the game reads them: through the
// game's json reader and, for the game's json assets, their asset type's own loader, so a file the
// game would refuse or half load stops the build instead of a later run.

#include <filesystem>
#include <string>
#include <vector>

namespace JsonAssetCheck
{
// One report per error: "<file>:<line>:<column>: <what>", the line and a caret under the column
// for every syntax error and for a value error whose message names a member or string the file
// holds; "<file>: <what>" for the others. Empty when the file loads cleanly. A game asset's
// errors are its loader's own warning and error lines.
std::vector<std::string> CheckFile(const std::filesystem::path& aFile);

// What CheckFile reads under the assets folder (not Generated/, which the content tool writes):
// materials, particle emitters, UI layouts, button sounds, camera sequences and input maps by their
// name prefixes, and the content tool's own json sources (spoken lines, labels, the sound bank,
// the level UI template). Level and graph sources are read by their compilers. Sorted.
std::vector<std::filesystem::path> FilesToCheck(const std::filesystem::path& anAssetsDir);
} // namespace JsonAssetCheck
