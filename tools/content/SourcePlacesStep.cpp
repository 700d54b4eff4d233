// Every source below Assets/ is one a step reads: a graph source outside Graphs/, a level source
// outside the level folders the levels step walks, a json file neither the json checks nor a step
// read (a material without its "M_", say) would be passed over without a word, the game playing
// whatever an earlier build left or nothing. Each is refused where it lies.

#include "ContentStep.h"

#include "JsonAssetCheck.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr std::string_view GraphEnding = ".graph.json";
constexpr std::string_view LevelEnding = ".level.json";
// The folders the CompiledLevels step walks, each without its own folders.
constexpr std::string_view LevelFolders[] = {"Levels", "Levels/Gyms", "Levels/Menus"};

// The prefix of the json assets of the shipped folders, for the name a file there was meant to have.
constexpr std::pair<std::string_view, std::string_view> FolderPrefixes[] = {
    {"Materials", "M_"}, {"Particles", "PES_"}, {"UI", "UI_"}, {"CameraSequences", "CSQ_"}, {"Input", "INPUT_"}};

// "Chest.json" in Materials/ meant "M_Chest.json"; "PE_Death.json" in Particles/ "PES_Death.json".
std::string MeantName(const std::filesystem::path& aRelative)
{
    const std::string folder = aRelative.begin()->string();
    const auto found = std::find_if(std::begin(FolderPrefixes), std::end(FolderPrefixes),
                                    [&](const auto& anEntry) { return anEntry.first == folder; });
    if (found == std::end(FolderPrefixes) || std::next(aRelative.begin()) == aRelative.end())
        return {};
    std::string name = aRelative.filename().string();
    const std::size_t underscore = name.find('_');
    if (underscore != std::string::npos && underscore > 0 &&
        std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(underscore),
                    [](unsigned char aChar) { return std::isupper(aChar) != 0; }))
        name.erase(0, underscore + 1);
    return std::string(found->second) + name;
}

bool IsBelowFolder(const std::filesystem::path& aRelative, std::string_view aFolder)
{
    const auto first = aRelative.begin();
    return first != aRelative.end() && *first == std::filesystem::path(aFolder) && std::next(first) != aRelative.end();
}
} // namespace

VIMO_CONTENT_STEP(SourcePlaces, 49)
{
    const std::vector<std::filesystem::path> checked = JsonAssetCheck::FilesToCheck(aContext.myAssetsDir);
    const std::set<std::filesystem::path> checkedFiles(checked.begin(), checked.end());
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(aContext.myAssetsDir, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        if (entry->path() == aContext.myGeneratedDir)
        {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_regular_file())
            files.push_back(entry->path());
    }
    if (error)
    {
        std::cerr << "vimo_content: cannot walk " << aContext.myAssetsDir.string() << ": " << error.message() << '\n';
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    const auto refuse = [&ok](const std::filesystem::path& aFile, const std::string& aWhy) {
        std::cerr << aFile.generic_string() << ": " << aWhy << '\n';
        ok = false;
    };
    for (const std::filesystem::path& file : files)
    {
        const std::string name = file.filename().string();
        const std::filesystem::path relative = file.lexically_relative(aContext.myAssetsDir);
        if (name.ends_with(GraphEnding))
        {
            if (!IsBelowFolder(relative, "Graphs"))
                refuse(file, "a graph source, which the graphs step reads only below Assets/Graphs/: no graph is "
                             "made of it there; move it into Graphs/");
            continue;
        }
        if (name.ends_with(LevelEnding))
        {
            const std::string folder = relative.parent_path().generic_string();
            if (std::find(std::begin(LevelFolders), std::end(LevelFolders), folder) == std::end(LevelFolders))
                refuse(file, "a level source, which the levels step reads only in Assets/Levels/ (levels), "
                             "Levels/Gyms/ (gyms) and Levels/Menus/ (menu backdrops): no level is made of it "
                             "in " +
                                 (folder.empty() ? std::string("Assets/") : folder + "/") +
                                 "; move it into one of them");
            continue;
        }
        const std::string extension = file.extension().string();
        if ((extension == ".json" || extension == ".jsonc") && checkedFiles.count(file) == 0)
        {
            const std::string meant = MeantName(relative);
            refuse(file, "a json file no step reads: the json assets the build checks and the game loads are named "
                         "M_ (materials), PES_ (particle emitters), UI_ (layouts), BNSFX_ (button sounds), CSQ_ "
                         "(camera sequences) and INPUT_ (input maps); the tool's own sources are Audio/Lines.json, "
                         "Audio/Master.bank.json, UI/Labels.json and UI/LevelTemplate.json" +
                             (meant.empty() ? std::string() : "; did you mean \"" + meant + "\"?"));
        }
    }
    return ok;
}
