// The game's levels: every Assets/Levels/<Short>.level.json through the level compiler into the
// level file, its nav mesh and its merged block models. A faulty source fails the build, each
// fault on its own line.

#include "ContentStep.h"

#include "LevelCompiler.h"

#include <algorithm>
#include <iostream>
#include <vector>

VIMO_CONTENT_STEP(CompiledLevels, 40)
{
    const std::filesystem::path sources = aContext.myAssetsDir / "Levels";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sources, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.ends_with(".level.json"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end()); // the same order, and so the same log, every run
    bool ok = true;
    for (const std::filesystem::path& file : files)
    {
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileFile(file, {aContext.myAssetsDir});
        for (const std::string& line : level.myErrors)
            std::cerr << line << '\n';
        if (!level.Succeeded())
        {
            ok = false;
            continue;
        }
        for (const auto& [path, bytes] : LevelCompiler::OutputFiles(level))
            ok = Content::WriteFileIfChanged(aContext.myGeneratedDir / path, bytes) && ok;
    }
    return ok;
}
