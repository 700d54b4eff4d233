#pragma once
// The names the game's own code resolves in content, checked where an author writes them: each
// row of the tables the code reads its names through (gameplay/GameInputNames.h, ui/UIInput.h,
// ui/UICodeNames.h, audio/SoundEventNames.h, assets/CodeAssetNames.h) against the source that must give it: the input maps'
// bindings of the row's kind as the game merges them (a name bound as one kind in two maps is refused), the layout's objects of its kind (the level template for every
// level's layout), the "Name" of an emitter asset the code stops by it, the sound bank source's
// events, buses and parameters; and the layout "UI_<level>" each scene loads by its level's name
// (game/MenuSceneLevels.h, game/LevelSceneTable.h).

#include "GraphNames.h"

#include <filesystem>
#include <string>
#include <vector>

namespace CodeNames
{
// One report per row the content lacks: "<file>:<line>:<column>: " what the code reads and why
// the file does not give it, at the entry of the nearest name (shown as the file writes it, the
// likely rename) or of the same name under another kind, else at the list that should hold it;
// then the line and a caret. A file that cannot be read or parsed is its own step's report and is
// passed over.
std::vector<std::string> Check(const std::filesystem::path& anAssetsDir, const GraphNames::EditedTexts& someEdits = {});

// The assets the code loads by names it writes (assets/CodeAssetNames.h) and the camera sequences
// the player's code starts, each an asset of the type asked for, as the registry finds it after
// every step that writes assets: one report each that is not, "<assets folder>: " what the code
// loads, and the nearest name of such an asset.
std::vector<std::string> CheckAssets(const std::filesystem::path& anAssetsDir);
} // namespace CodeNames
