// The game's levels: every Assets/Levels/<Short>.level.json (and those of Levels/Gyms and
// Levels/Menus) through the level compiler into the level file, its nav mesh and its merged block
// models. A faulty source fails the build, each fault on its own line; a note is such a line too. It checks the names a level
// gives against the models, settings and assets the earlier steps wrote, so it does not run once one
// of them failed; and against the levels compiled before it in this run, never against what the last
// run made of a level since renamed or gone.

#include "ContentStep.h"

#include "LevelCompiler.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

VIMO_CONTENT_STEP_READING_EARLIER(CompiledLevels, 40)
{
    // The game's levels, the developer gyms and the menus' backdrops.
    const struct
    {
        const char* myFolder;
        bool myMenuBackdrop;
    } folders[] = {{"Levels", false}, {"Levels/Gyms", false}, {"Levels/Menus", true}};
    std::vector<std::pair<std::filesystem::path, bool>> files;
    for (const auto& folder : folders)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(aContext.myAssetsDir / folder.myFolder, error))
        {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.ends_with(".level.json"))
                files.emplace_back(entry.path(), folder.myMenuBackdrop);
        }
    }
    std::sort(files.begin(), files.end()); // the same order, and so the same log, every run
    bool ok = true;
    std::map<std::string, std::filesystem::path> shortNames;
    for (const auto& [file, menuBackdrop] : files)
    {
        const LevelCompiler::CompiledLevel level =
            LevelCompiler::CompileFile(file, {aContext.myAssetsDir, menuBackdrop, &Content::LeftFromLastRun});
        const auto [other, fresh] = shortNames.emplace(level.myShortName, file);
        if (!fresh)
        {
            std::cerr << file.generic_string() << ": the level name " << level.myShortName << " is also "
                      << other->second.generic_string() << "'s\n";
            ok = false;
            continue;
        }
        for (const std::string& line : level.myErrors)
            std::cerr << line << '\n';
        for (const std::string& line : level.myNotes)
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
