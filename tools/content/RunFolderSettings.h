#pragma once
// The run folder's Settings.json is the player's once it is there: the window they chose, their
// comments. The content tool writes it where it is missing, and after that changes only the asset
// root's value, when it no longer names this tree's assets (the tree or the build folder moved),
// every other byte kept. A run in which a step failed does not come here, so a mistyped assets
// folder never becomes the root.

#include <filesystem>

namespace Content
{
// Writes or mends aRunDir's Settings.json for anAssetsDir, saying in one line what it did; a file
// the game refuses (its own readers judge it: a key, a window value, the root) is left as it is,
// with the game's line. False only when a file could not be written.
bool KeepRunFolderSettings(const std::filesystem::path& anAssetsDir, const std::filesystem::path& aRunDir);
} // namespace Content
