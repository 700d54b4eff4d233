// Script graphs: each readable source Assets/Graphs/<folders>/<name>.graph.json becomes the ".graph"
// file Assets/Generated/Graphs/<folders>/<name>.graph, written by the runtime's own writer so its
// values carry the runtime's encoding. The game's registry finds a graph by its name in any folder
// below the asset root, so a source in a folder of Graphs/ is built as one beside it (two of one
// name are refused by the json gate).

#include "ContentStep.h"
#include "GraphNames.h"
#include "JsonAssetCheck.h"
#include "JsonSourceError.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "scripting/ScriptGraphWriter.h"

#include <nlohmann/json.hpp>

VIMO_CONTENT_STEP(Graphs, 26)
{
    const std::filesystem::path sources = aContext.myAssetsDir / "Graphs";
    std::error_code error;
    if (!std::filesystem::is_directory(sources, error))
        return true;
    // The game's graphs are made of the node library's classes: registered as the game does.
    GraphNames::RegisterGameScriptSchema();
    std::vector<std::filesystem::path> files;
    for (auto entry = std::filesystem::recursive_directory_iterator(sources, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        if (entry->is_regular_file() && name.ends_with(".graph.json"))
            files.push_back(entry->path());
    }
    if (error)
    {
        std::cerr << "vimo_content: cannot walk " << sources.string() << ": " << error.message() << '\n';
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const std::filesystem::path& file : files)
    {
        std::ifstream stream(file, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        std::vector<std::uint8_t> bytes;
        std::string reason;
        // The writer parses without comments; a syntax error is shown where it is.
        nlohmann::json syntax;
        if (stream && !JsonSourceError::Parse(file, text.str(), syntax, reason, false))
        {
            std::cerr << "vimo_content: " << reason << '\n';
            ok = false;
            continue;
        }
        // A member the compiler never looks up would be passed over, and what it meant lost.
        if (const std::vector<std::string> unknown = JsonAssetCheck::CheckKeys(file, ScriptGraphWriter::SourceKeys());
            !unknown.empty())
        {
            for (const std::string& line : unknown)
                std::cerr << line << '\n';
            ok = false;
            continue;
        }
        ScriptGraphWriter::SourcePlace place;
        if (!stream)
        {
            std::cerr << file.string() << ": cannot be read\n";
            ok = false;
            continue;
        }
        if (!ScriptGraphWriter::Compile(text.str(), bytes, reason, &place))
        {
            std::cerr << JsonSourceError::DescribeAt(file, text.str(), place.myPointer, reason, place.myText,
                                                     place.myNames)
                      << '\n';
            ok = false;
            continue;
        }
        std::filesystem::path name = file.lexically_relative(sources);
        name.replace_extension(); // <name>.graph
        ok = Content::WriteFileIfChanged(aContext.myGeneratedDir / "Graphs" / name,
                                         std::string(bytes.begin(), bytes.end())) &&
             ok;
    }
    return ok;
}
