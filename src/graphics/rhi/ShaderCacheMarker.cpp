#include "graphics/rhi/ShaderCacheFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace
{
constexpr std::string_view MarkerPrefix = "start-";
constexpr std::string_view MarkerSuffix = ".marker";

enum class FolderState
{
    Marked,    // this process's marker stands in the folder
    Unmarked,  // the marker could not be written: the cache is used unguarded
    Discarded, // a start that used the folder did not finish: not read again until EndUse
};

std::mutex ourMarkerMutex;
std::map<std::filesystem::path, FolderState> ourFolders;

// A process's start time in clock ticks after boot (/proc/<pid>/stat, field 22), which tells it
// from a later process given the same id; empty for no such process, or one that has ended and
// waits to be reaped.
std::optional<unsigned long long> StartTimeOf(long aProcess)
{
    std::ifstream in(fmt::format("/proc/{}/stat", aProcess));
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The command name (field 2) may hold spaces and parentheses: fields are counted after its end.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X")
        return std::nullopt;
    std::string field;
    for (int index = 4; index < 22 && fields >> field; ++index)
    {
    }
    unsigned long long startTime = 0;
    if (!(fields >> startTime))
        return std::nullopt;
    return startTime;
}

std::string MarkerName(long aProcess)
{
    return fmt::format("{}{}{}", MarkerPrefix, aProcess, MarkerSuffix);
}

// The process a marker names, when it still runs; a marker that cannot be read names none.
bool MarkerIsLive(const std::filesystem::path& aMarker, long& aOutProcess)
{
    std::ifstream in(aMarker);
    unsigned long long startTime = 0;
    aOutProcess = 0;
    if (!(in >> aOutProcess >> startTime))
        return false;
    const std::optional<unsigned long long> running = StartTimeOf(aOutProcess);
    return running && *running == startTime;
}

// Written whole (a file of its own renamed into place), so a reader never sees a marker half made.
bool WriteMarker(const std::filesystem::path& aFolder)
{
    const long self = static_cast<long>(getpid());
    const std::optional<unsigned long long> startTime = StartTimeOf(self);
    if (!startTime)
        return false;
    const std::filesystem::path marker = aFolder / MarkerName(self);
    std::filesystem::path temporary = marker;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << self << ' ' << *startTime << '\n';
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, marker, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
} // namespace

namespace ShaderCacheFile
{
bool BeginUse(const std::filesystem::path& aFolder, std::string& aOutWhy)
{
    std::lock_guard lock(ourMarkerMutex);
    if (const auto known = ourFolders.find(aFolder); known != ourFolders.end())
        return known->second != FolderState::Discarded;

    // The markers of other starts: one whose process no longer runs ended before its first frame.
    std::vector<std::pair<std::filesystem::path, long>> ended;
    std::error_code error;
    for (std::filesystem::directory_iterator it(aFolder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(MarkerPrefix) || !name.ends_with(MarkerSuffix))
            continue;
        long process = 0;
        // This process's own marker is live; one of an earlier process given the same id is not.
        if (!MarkerIsLive(it->path(), process))
            ended.emplace_back(it->path(), process);
    }
    if (!ended.empty())
    {
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(aFolder, error), end; !error && it != end; it.increment(error))
        {
            std::error_code typeError;
            if (it->path().extension() == ".cso" && it->is_regular_file(typeError))
                files.push_back(it->path());
        }
        for (const std::filesystem::path& file : files)
            std::filesystem::remove(file, error);
        for (const auto& [marker, process] : ended)
            std::filesystem::remove(marker, error);
        ourFolders[aFolder] = FolderState::Discarded;
        const long process = ended.front().second;
        aOutWhy = fmt::format("a start that used it{} ended before it drew a frame (killed, stopped or crashed, "
                              "perhaps by one of its modules)",
                              process > 0 ? fmt::format(" (process {})", process) : std::string());
        return false;
    }
    ourFolders[aFolder] = WriteMarker(aFolder) ? FolderState::Marked : FolderState::Unmarked;
    return true;
}

bool IsInUse()
{
    std::lock_guard lock(ourMarkerMutex);
    return !ourFolders.empty();
}

void EndUse()
{
    std::lock_guard lock(ourMarkerMutex);
    const long self = static_cast<long>(getpid());
    for (const auto& [folder, state] : ourFolders)
    {
        std::error_code error;
        if (state == FolderState::Marked)
            std::filesystem::remove(folder / MarkerName(self), error);
    }
    ourFolders.clear();
}
} // namespace ShaderCacheFile
