/*
 * Loads a script graph file whole into a byte vector the asset owns, after ValidatePath has
 * checked only the file's extension.
 */
#include "assets/ScriptGraphAsset.h"

#include "assets/FileContents.h"
#include "foundation/AssetLogCategories.h"

#include <string>

using Logger::LogLevel;

bool ScriptGraphAsset::ValidatePath(const std::filesystem::path& aPath)
{
    // The comparison is case-sensitive and looks only at the last extension, so "a.GRAPH" and
    // "a.graph.bak" both fail.
    return aPath.extension().string() == ".graph";
}

bool ScriptGraphAsset::Load(const std::filesystem::path& aPath)
{
    std::string bytes;
    switch (FileContents::ReadAll(aPath, bytes))
    {
    case FileContents::ReadResult::OpenFailed:
        LogAssetManager.Log(LogLevel::Error, "Failed to open file '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::ReadFailed:
        // A graph cut short by a read error must not reach the graph loader as a whole file.
        LogAssetManager.Log(LogLevel::Error, "Failed to read file '{}'! Reason: Read error before the end of the file.",
                            aPath.string());
        return false;
    case FileContents::ReadResult::Ok:
        break;
    }
    // An empty file fails without a log line, and myResource keeps whatever it held before.
    if (bytes.empty())
        return false;

    myResource = std::make_unique<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    return true;
}
