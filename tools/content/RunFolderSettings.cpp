// Settings.json in the run folder. The asset root is written relative to the run folder: for the
// game's build/bin, two levels below the repository, that is "../../Assets", so the repository
// can move whole without a change. Written as plain json, which every reader of the file takes (it
// also takes comments a person adds).

#include "RunFolderSettings.h"

#include "app/WindowSettings.h"
#include "assets/AssetRegistry.h"
#include "assets/RunSettingsFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Content
{
namespace
{
constexpr const char* SettingsTemplate = R"({
    "Window": {
        "StartInFullscreen": false,
        "Title": "Drennick_Tolvane",
        "DefaultSize": [1280, 720]
    },
    "Assets": {
        "RootPath": @ROOT@
    }
}
)";

std::string JsonString(const std::string& aText)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.String(aText.data(), static_cast<rapidjson::SizeType>(aText.size()));
    return std::string(text.GetString(), text.GetSize());
}

// As the game resolves the root: relative to the run folder, a backslash a separator.
bool NamesTheAssets(const std::filesystem::path& aRunDir, std::string aRoot, const std::filesystem::path& anAssetsDir)
{
    std::replace(aRoot.begin(), aRoot.end(), '\\', '/');
    std::error_code error;
    return std::filesystem::equivalent(aRunDir / aRoot, anAssetsDir, error) && !error;
}

// Whole or not at all: the bytes go to a file beside it, which then takes its place, so a run
// stopped half-way never leaves a player's file cut short. A link is followed, and stays a link;
// the file keeps its permissions.
bool WriteWhole(const std::filesystem::path& aPath, const std::string& someBytes)
{
    std::error_code error;
    std::filesystem::path target = aPath;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(aPath, error)))
        target = std::filesystem::canonical(aPath, error);
    else
        error.clear(); // nothing there yet
    const std::filesystem::path fresh = target.string() + ".new";
    bool written = false;
    if (!error)
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(someBytes.data(), static_cast<std::streamsize>(someBytes.size()));
        out.close();
        written = static_cast<bool>(out);
    }
    if (written)
    {
        std::error_code unknown;
        const std::filesystem::file_status old = std::filesystem::status(target, unknown);
        if (!unknown && std::filesystem::exists(old))
            std::filesystem::permissions(fresh, old.permissions(), unknown);
        std::filesystem::rename(fresh, target, error);
    }
    if (!written || error)
    {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        std::fprintf(stderr, "vimo_content: failed to write %s%s%s\n", aPath.string().c_str(), error ? ": " : "",
                     error ? error.message().c_str() : "");
        return false;
    }
    return true;
}
} // namespace

bool KeepRunFolderSettings(const std::filesystem::path& anAssetsDir, const std::filesystem::path& aRunDir)
{
    const std::filesystem::path path = aRunDir / "Settings.json";
    const std::string root = std::filesystem::relative(anAssetsDir, aRunDir).generic_string();
    RunSettingsFile file;
    const rapidjson::Value* rootPath = nullptr;
    // As the game reads it, in its order and words: the window first, then the asset root.
    try
    {
        if (!file.Read(path))
        {
            std::string text = SettingsTemplate;
            text.replace(text.find("@ROOT@"), 6, JsonString(root));
            if (!WriteWhole(path, text))
                return false;
            std::fprintf(stderr, "[content] wrote %s; from now on the build keeps what you change in it\n",
                         path.string().c_str());
            return true;
        }
        WindowSettings::Read(file);
    }
    catch (const std::runtime_error& anError)
    {
        std::fprintf(stderr, "[content] left %s as it is, which the game refuses: %s\n", path.string().c_str(),
                     anError.what());
        return true;
    }
    try
    {
        rootPath = &AssetRegistry::RootPathSetting(file);
    }
    catch (const std::runtime_error& anError)
    {
        std::fprintf(stderr,
                     "[content] left %s as it is, which the game refuses: %s For this tree's assets: \"Assets\": { "
                     "\"RootPath\": %s }\n",
                     path.string().c_str(), anError.what(), JsonString(root).c_str());
        return true;
    }
    const std::string was(rootPath->GetString(), rootPath->GetStringLength());
    if (NamesTheAssets(aRunDir, was, anAssetsDir))
        return true;
    if (!WriteWhole(path, file.WithString(*rootPath, root)))
        return false;
    std::fprintf(stderr,
                 "[content] %s: \"Assets\"/\"RootPath\" was %s, not this tree's assets; now %s, the rest of the file "
                 "as it was\n",
                 file.PlaceOf(*rootPath).c_str(), JsonString(was).c_str(), JsonString(root).c_str());
    return true;
}
} // namespace Content
