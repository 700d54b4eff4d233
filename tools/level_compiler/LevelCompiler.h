#pragma once
// Compiles a readable level source (json, y up, centimetres) into the level file, the nav mesh
// and one merged model per block style and 40 m cell. Every fault is a line naming the source
// file, the line and column of its place, the object and what is wrong, with the source line shown
// under it; a source with any fault compiles to nothing.

#include "assets/LevelFile.h"
#include "assets/MeshFile.h"
#include "assets/NavMeshFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LevelCompiler
{
struct CompiledLevel
{
    std::string myShortName; // "Level1" for Level1.level.json
    BinaryLevelFileContents myLevel;
    BinaryNavMeshFileContents myNavMesh;
    std::vector<BinaryMeshFileContents> myModels; // SM_<Short>_Geo_<n>, n from 0
    std::vector<std::string> myErrors;
    // Lines on what builds but invites a fault later, in the errors' form; they fail nothing.
    std::vector<std::string> myNotes;

    bool Succeeded() const { return myErrors.empty(); }
};

struct Options
{
    // The Assets folder whose files the names of a source must resolve to: models and textures
    // under Generated/, materials, emitters and the spoken lines with their sound events. Empty:
    // names are checked only by their prefixes.
    std::filesystem::path myAssetsDir;
    // A menu's backdrop: no player, game camera or spawn point is asked for, and a FreeCamera may
    // mark the framing.
    bool myMenuBackdrop = false;
    // A file of the assets folder that names do not resolve to: one a content build's last run left
    // and this run has not made, which a clean build would not find. Unset: every file counts.
    std::function<bool(const std::filesystem::path&)> myPassOver = nullptr;
};

// Reads and compiles one source file; the short name is the file name before ".level.json".
CompiledLevel CompileFile(const std::filesystem::path& aSourcePath, const Options& someOptions = {});
// The same on text already read; aSourcePath names the file in messages and gives the short name.
CompiledLevel CompileText(std::string_view someText, const std::filesystem::path& aSourcePath,
                          const Options& someOptions = {});

// The files a compiled level makes, as paths under Assets/Generated and their bytes.
std::vector<std::pair<std::filesystem::path, std::string>> OutputFiles(const CompiledLevel& aLevel);
} // namespace LevelCompiler
