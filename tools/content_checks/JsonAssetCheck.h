#pragma once
// The json files of the assets tree read at build time the way the game reads them: through the
// game's json reader and, for the game's json assets, their asset type's own loader, so a file the
// game would refuse or half load stops the build instead of a later run.

#include "assets/JsonKeys.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace JsonAssetCheck
{
// One report per error: "<file>:<line>:<column>: <what>", the line and a caret under the column
// for every syntax error and for a value error whose message names a member or string the file
// holds; "<file>: <what>" for the others. Empty when the file loads cleanly. A game asset's
// errors are its loader's own warning and error lines. A file nested deeper than 32 arrays and
// objects is one report where it goes too deep, and nothing reads it.
std::vector<std::string> CheckFile(const std::filesystem::path& aFile);

// The member names of a json source (comments allowed) that someKeys, its reader's declaration,
// does not hold: one report each, as CheckFile's; a file that does not parse or nests as deep as
// CheckFile refuses is one report. For
// the sources a step compiles itself (script graphs).
std::vector<std::string> CheckKeys(const std::filesystem::path& aFile, const JsonKeys& someKeys);

// The files of an assets tree by name, found as the game's asset registry finds an asset.
class AssetNames
{
public:
    explicit AssetNames(const std::filesystem::path& anAssetsDir);

    // The file a name resolves to: the name with aDefaultExtension unless it has an extension of
    // its own, in any case.
    std::optional<std::filesystem::path> Find(std::string_view aName, std::string_view aDefaultExtension) const;
    // Whether the registry would hand out an asset of type T for the name: its file exists and T's
    // own ValidatePath accepts it.
    template <typename T>
    bool Has(std::string_view aName, std::string_view aDefaultExtension) const
    {
        const std::optional<std::filesystem::path> path = Find(aName, aDefaultExtension);
        T asset;
        return path && asset.ValidatePath(*path);
    }

    // The names, as the files write them, less anExtension, of the files whose names start with
    // aPrefix and end with anExtension in any case; sorted by their lower-case names.
    std::vector<std::string> Names(std::string_view aPrefix, std::string_view anExtension) const;
    // Those of them the registry would hand out as a T.
    template <typename T>
    std::vector<std::string> NamesOf(std::string_view anExtension) const
    {
        std::vector<std::string> names = Names("", anExtension);
        std::erase_if(names, [&](const std::string& aName) { return !Has<T>(aName, anExtension); });
        return names;
    }

private:
    std::map<std::string, std::filesystem::path> myFiles; // by lower-case file name
};

// The names and values of a json asset that select what the game does, against the game's own
// tables and the assets of someAssets: input axis and sensor names and the axes planars and
// spatials name, a layout's object types, neighbours, functions and their data (the scenes,
// textures, slideshow images and sounds it names), flags, master materials and textures, a
// material's shaders, textures and texture slots, a button's sounds, an emitter's material,
// counts, rates and life time, a camera sequence's key-frame times; a layout's scene name (its button
// sounds), a button sound's button, a volume a slider changes, a menu that pushes itself; the level
// UI template's objects as a layout's, its levels and their title textures; a label's style; a
// sound event's bus and a recipe's shape. A name that is near a known one is offered with it. One
// report per fault, at its value, as CheckFile's are; empty for a file that CheckFile refuses.
std::vector<std::string> CheckNames(const std::filesystem::path& aFile, const AssetNames& someAssets);

// What CheckFile reads under the assets folder (not Generated/, which the content tool writes):
// materials, particle emitters, UI layouts, button sounds, camera sequences and input maps by their
// name prefixes, and the content tool's own json sources (spoken lines, labels, the sound bank,
// the level UI template). Level and graph sources are read by their compilers. Sorted.
std::vector<std::filesystem::path> FilesToCheck(const std::filesystem::path& anAssetsDir);

// The game's asset registry finds a json asset by its file name in any case, wherever it lies below
// the assets folder, and of two with one name hands out whichever its walk met first (and the level
// step writes two level sources of one name to one compiled level): one report per later file (in
// path order) of a name an earlier one has, "<file>: <what>", naming the earlier. Generated/ (the
// content tool's) is left out.
std::vector<std::string> RepeatedAssetNames(const std::filesystem::path& anAssetsDir);

// The same for every file below the assets folder, Generated/ included, once the content tool has
// written it: a source beside a file the tool writes of its name (a layout UI_Level1.json by hand
// beside the one written from the level template), or two the tool writes. One report per later
// file, "<file>: <what>", naming the other; where one of the two is the tool's, at the author's.
std::vector<std::string> RepeatedFileNames(const std::filesystem::path& anAssetsDir);
} // namespace JsonAssetCheck
