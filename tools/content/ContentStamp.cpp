/*
 * Decides whether a content step can be skipped. Paths are reduced to a size and a write time, the
 * asset tree (outside its top Generated folder) is hashed together with the extra files, and each
 * stamp joins that hash with the tool, the run folder, a finished flag and each output's
 * description. IsCurrent demands that all of these still match. Stamps are lines of tab-separated
 * keys, written through a .part file and then renamed.
 */
#include "ContentStamp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Content
{
namespace
{
// One 64-bit FNV-1a round per byte: XOR the byte in, then multiply by the FNV prime. The caller
// starts from the offset basis and can chain calls.
std::uint64_t Fnv1a(std::uint64_t aHash, const std::string& aText)
{
    for (unsigned char c : aText)
    {
        aHash ^= c;
        aHash *= 1099511628211ull;
    }
    return aHash;
}

// Paths and descriptions hold no newline or tab, so a line per entry reads back unambiguously.
constexpr char Separator = '\t';
} // namespace

// Any failure to read the status, size or time gives "missing", so an unreadable output never
// matches what a stamp recorded. Example: a 12-byte file gives "12 bytes, " followed by its write
// time in nanoseconds.
std::string DescribePath(const std::filesystem::path& aPath)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(aPath, error);
    if (error || !std::filesystem::exists(status))
        return "missing";
    if (std::filesystem::is_directory(status))
        return "folder";
    const std::uintmax_t size = std::filesystem::file_size(aPath, error);
    if (error)
        return "missing";
    const auto time = std::filesystem::last_write_time(aPath, error);
    if (error)
        return "missing";
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return std::to_string(size) + " bytes, " + std::to_string(nanoseconds);
}

SourceSnapshot SnapshotSources(const std::filesystem::path& anAssetsDir,
                               const std::vector<std::filesystem::path>& someExtraFiles)
{
    SourceSnapshot snapshot;
    std::error_code error;
    // Absolute, as the outputs are noted, so that outputs among the sources are known as such.
    const std::filesystem::path root = std::filesystem::absolute(anAssetsDir, error).lexically_normal();
    const std::filesystem::path generated = root / "Generated";
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        // Only the top Generated folder is skipped, and it is not entered; a folder of that name
        // deeper down is still walked.
        if (entry->path() == generated)
        {
            entry.disable_recursion_pending();
            continue;
        }
        // A type check that fails sets error, which ends the walk and is reported in the "?"
        // entry.
        if (entry->is_regular_file(error))
            snapshot[entry->path().generic_string()] = DescribePath(entry->path());
    }
    if (error)
        snapshot["?"] = "cannot walk " + root.generic_string() + ": " + error.message();
    for (const std::filesystem::path& file : someExtraFiles)
        snapshot[std::filesystem::absolute(file, error).lexically_normal().generic_string()] = DescribePath(file);
    return snapshot;
}

// Only the paths in someOutputs are skipped, so the same snapshot hashes one way against last
// run's outputs and another against this run's. Example: three files, one of them a listed output,
// hash two lines and read "..., 2 files".
std::string HashSources(const SourceSnapshot& aSnapshot, const std::set<std::string>& someOutputs)
{
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t count = 0;
    for (const auto& [path, description] : aSnapshot)
    {
        if (someOutputs.count(path) != 0)
            continue;
        hash = Fnv1a(hash, path + Separator + description + '\n');
        ++count;
    }
    char text[40];
    std::snprintf(text, sizeof(text), "%016llx, %zu files", static_cast<unsigned long long>(hash), count);
    return text;
}

// An output now missing or rewritten changes its description and fails the check; a stamp with no
// outputs rests on the four fields alone.
bool ContentStamp::IsCurrent(const ContentStamp& aNow) const
{
    if (!myFinished || myTool != aNow.myTool || mySources != aNow.mySources || myRunDir != aNow.myRunDir)
        return false;
    for (const auto& [path, description] : myOutputs)
    {
        if (DescribePath(path) != description)
            return false;
    }
    return true;
}

// A malformed line, an unknown key, or a missing tool or sources rejects the stamp and leaves
// anOut as it was. An empty tool, written when the executable cannot be found, therefore never
// reads back. A stamp without a result line counts as finished.
bool ReadStamp(const std::filesystem::path& aPath, ContentStamp& anOut)
{
    std::ifstream file(aPath, std::ios::binary);
    if (!file)
        return false;
    ContentStamp stamp;
    std::string line;
    while (std::getline(file, line))
    {
        const auto tab = line.find(Separator);
        if (tab == std::string::npos)
            return false;
        const std::string key = line.substr(0, tab);
        const std::string value = line.substr(tab + 1);
        if (key == "tool")
            stamp.myTool = value;
        else if (key == "sources")
            stamp.mySources = value;
        else if (key == "run")
            stamp.myRunDir = value;
        else if (key == "result")
            stamp.myFinished = value == "finished";
        else if (key == "output")
        {
            const auto second = value.find(Separator);
            if (second == std::string::npos)
                return false;
            stamp.myOutputs[value.substr(0, second)] = value.substr(second + 1);
        }
        else
            return false;
    }
    if (stamp.myTool.empty() || stamp.mySources.empty())
        return false;
    anOut = std::move(stamp);
    return true;
}

bool WriteStamp(const std::filesystem::path& aPath, const ContentStamp& aStamp)
{
    std::ostringstream text;
    text << "tool" << Separator << aStamp.myTool << '\n'
         << "sources" << Separator << aStamp.mySources << '\n'
         << "run" << Separator << aStamp.myRunDir << '\n'
         << "result" << Separator << (aStamp.myFinished ? "finished" : "failed") << '\n';
    for (const auto& [path, description] : aStamp.myOutputs)
        text << "output" << Separator << path << Separator << description << '\n';
    std::error_code error;
    std::filesystem::create_directories(aPath.parent_path(), error);
    // Written whole under another name first: a stamp cut short must never claim a finished step.
    const std::filesystem::path temporary = aPath.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush())
            return false;
    }
    // Replacing the old stamp by rename means a reader finds either the old stamp or the whole new
    // one.
    std::filesystem::rename(temporary, aPath, error);
    return !error;
}
} // namespace Content
