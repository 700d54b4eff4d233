#include "IncludeOrder.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>

namespace IncludeOrder
{
namespace
{
// The position in the order of the library holding aPath (a path relative to the root, "/"
// separated), the longest matching entry winning.
std::optional<std::size_t> FindLibrary(const std::string& aPath, const std::vector<std::string>& someLibraries)
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < someLibraries.size(); ++i)
    {
        // The trailing slash stops an entry from matching a longer folder name that only starts
        // with it; for graphics/rhi/Device.h both graphics and graphics/rhi match and the longer
        // wins.
        const std::string folder = someLibraries[i] + "/";
        if (aPath.starts_with(folder) && (!found || someLibraries[i].size() > someLibraries[*found].size()))
            found = i;
    }
    return found;
}

bool IsSourceFile(const std::filesystem::path& aPath)
{
    const std::string extension = aPath.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".inl";
}
} // namespace

std::vector<std::string> FindViolations(const std::filesystem::path& aRoot,
                                        const std::vector<std::string>& someLibraries)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(aRoot))
    {
        if (entry.is_regular_file() && IsSourceFile(entry.path()))
            files.push_back(entry.path());
    }
    // Sorting fixes the output order, since directory iteration order is unspecified.
    std::sort(files.begin(), files.end());

    // Anchored at the line start with optional spaces around #, so commented-out includes never
    // match; only the quoted form is captured.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> problems;
    for (const std::filesystem::path& file : files)
    {
        // Forward slashes on every platform, which the prefix match in FindLibrary relies on.
        const std::string relative = file.lexically_relative(aRoot).generic_string();
        const std::optional<std::size_t> library = FindLibrary(relative, someLibraries);
        if (!library)
        {
            problems.push_back(relative +
                               ":1: the folder is not a library of the order in src/CMakeLists.txt; add it there");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
        {
            std::smatch match;
            if (!std::regex_search(line, match, includeLine))
                continue;
            const std::string included = match[1].str();
            // A bare file name is the includer's own folder.
            const std::optional<std::size_t> includedLibrary = FindLibrary(included, someLibraries);
            // An equal index, the file's own library, passes: assets (1) including scene (4)
            // fails, while scene including assets passes.
            if (includedLibrary && *includedLibrary > *library)
            {
                problems.push_back(
                    relative + ":" + std::to_string(number) + ": " + someLibraries[*library] + " includes \"" +
                    included + "\" of " + someLibraries[*includedLibrary] +
                    ", which comes after it in the library order; turn the dependency round (an interface "
                    "or a callback the higher library sets) or move the code");
            }
        }
    }
    return problems;
}
} // namespace IncludeOrder
