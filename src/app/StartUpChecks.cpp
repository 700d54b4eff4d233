/*
 * Start-up checks of the run folder: the presence of Settings.json and whether the asset root it
 * names holds generated content that the content step finished. Each failure throws
 * std::runtime_error, and the message tells where the game looks and the cmake command that makes
 * what is missing. That command names the actual build folder when the run folder is a bin folder
 * beside a CMakeCache.txt. The filesystem helpers swallow errors, treating them as "no" answers.
 */
#include "app/StartUpChecks.h"

#include "assets/GeneratedContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace
{
// Folders of hand-written sources the content step reads: a root that holds one is the game's
// asset folder, with or without what the step makes.
constexpr const char* SourceFolders[] = {"Levels", "Shaders"};

// Without the trailing separator SDL gives the executable's folder.
std::filesystem::path FolderName(const std::filesystem::path& aFolder)
{
    // lexically_normal keeps a trailing separator, so "a/b/" has no filename and becomes "a/b"
    // through parent_path; a root such as "/" is kept as it is.
    const std::filesystem::path folder = aFolder.lexically_normal();
    return folder.has_filename() || folder == folder.root_path() ? folder : folder.parent_path();
}

bool IsFolder(const std::filesystem::path& aPath)
{
    std::error_code error;
    return std::filesystem::is_directory(aPath, error);
}

bool Exists(const std::filesystem::path& aPath)
{
    std::error_code error;
    // symlink_status, so a link counts as present even when its target is missing.
    return std::filesystem::exists(std::filesystem::symlink_status(aPath, error));
}

bool SameFolder(const std::filesystem::path& aFirst, const std::filesystem::path& aSecond)
{
    std::error_code error;
    // Any error, such as a missing path, counts as not the same folder.
    return std::filesystem::equivalent(aFirst, aSecond, error);
}

// Single quotes around a path a shell would split or expand.
std::string ForShell(const std::filesystem::path& aPath)
{
    const std::string text = aPath.string();
    // An empty path is not plain, so it comes back as ''. "my dir" becomes 'my dir', and a quote
    // inside is closed, escaped and reopened: it's becomes 'it'\''s'.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/._-+,:=@").find(c) != std::string_view::npos;
    });
    if (plain)
        return text;
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
} // namespace

namespace StartUpChecks
{
std::string ContentCommand(const std::filesystem::path& aRunFolder)
{
    const std::filesystem::path bin = FolderName(aRunFolder);
    std::error_code error;
    // A run folder such as "/x/build/bin/" with "/x/build/CMakeCache.txt" gives "cmake --build
    // /x/build --target content"; any other folder gets the generic hint.
    if (bin.filename() == "bin" && std::filesystem::is_regular_file(bin.parent_path() / "CMakeCache.txt", error))
        return "cmake --build " + ForShell(bin.parent_path()) + " --target content";
    return "cmake --build build --target content (in the repository's folder)";
}

void CheckSettingsFile(const std::filesystem::path& aWorkingFolder, const std::filesystem::path& anExecutableFolder)
{
    const std::filesystem::path settings = aWorkingFolder / "Settings.json";
    if (Exists(settings))
        return;
    std::string what = fmt::format("Unable to set viable asset path! '{}' is missing: ", settings.string());
    // Three cases: started in the executable's folder (or with that folder unknown), where the
    // file was never made; started elsewhere while the executable's folder holds one; and neither
    // folder holding one.
    if (anExecutableFolder.empty() || SameFolder(aWorkingFolder, anExecutableFolder))
        what += fmt::format("the content step writes it. Make it with: {}", ContentCommand(aWorkingFolder));
    else if (Exists(anExecutableFolder / "Settings.json"))
        what += fmt::format("the game reads it from the folder it starts in. Start the game in its run folder '{}', "
                            "which holds one.",
                            FolderName(anExecutableFolder).string());
    else
        what += fmt::format("the game reads it from the folder it starts in, its run folder '{}', where the content "
                            "step writes it. Make it with: {}, then start the game there.",
                            FolderName(anExecutableFolder).string(), ContentCommand(anExecutableFolder));
    throw std::runtime_error(what);
}

void CheckContent(const std::filesystem::path& aRoot, const std::filesystem::path& aSettingsFile)
{
    const std::string command = ContentCommand(aSettingsFile.parent_path());
    const std::filesystem::path generated = aRoot / GeneratedContent::Folder;
    // With no generated folder, a root that also lacks every source folder is reported as the
    // wrong asset path rather than as content never made.
    if (!IsFolder(generated))
    {
        const bool holdsSources = std::any_of(std::begin(SourceFolders), std::end(SourceFolders),
                                              [&aRoot](const char* aFolder) { return IsFolder(aRoot / aFolder); });
        if (!holdsSources)
            throw std::runtime_error(fmt::format(
                "Unable to set viable asset path! 'Assets/RootPath' in '{}' names '{}', which is not the game's "
                "asset folder: it holds neither '{}' nor the sources '{}' and '{}'.",
                aSettingsFile.string(), aRoot.string(), GeneratedContent::Folder, SourceFolders[0], SourceFolders[1]));
        throw std::runtime_error(fmt::format("The game's generated content was never made: '{}' {}. Make it with: {}",
                                             generated.string(),
                                             Exists(generated) ? "is not a folder" : "does not exist", command));
    }
    // A generated folder without the finished mark is a content step that stopped part way.
    if (!Exists(generated / GeneratedContent::FinishedMark))
        throw std::runtime_error(fmt::format("The game's generated content in '{}' is only partly made: the content "
                                             "step did not finish (it failed or was stopped). Finish it with: {}",
                                             generated.string(), command));
}
} // namespace StartUpChecks
