#pragma once
// What lets the content tool skip a step, and what it made: a stamp per step, written after each
// run of it, with the tool it ran in, the state of the hand-written sources, whether it finished
// and every file or folder it made. A finished step whose stamp still matches (same tool, same
// sources, same run folder, each output as it was left) has nothing to do; a later run removes
// what the stamp lists and the step no longer makes, as a clean build would lack it.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Content
{
// A file's size and modification time, or "folder", or "missing": compared, never parsed.
std::string DescribePath(const std::filesystem::path& aPath);

// Every file under anAssetsDir but its Generated folder, and the extra files (read from outside
// the tree), each with its DescribePath, by generic path.
using SourceSnapshot = std::map<std::string, std::string>;
SourceSnapshot SnapshotSources(const std::filesystem::path& anAssetsDir,
                               const std::vector<std::filesystem::path>& someExtraFiles);
// A hash of the snapshot without the files that steps write (some live beside the sources).
std::string HashSources(const SourceSnapshot& aSnapshot, const std::set<std::string>& someOutputs);

struct ContentStamp
{
    std::string myTool;    // DescribePath of the tool's executable, with its path
    std::string mySources; // HashSources
    std::string myRunDir;
    bool myFinished = true;                       // false: the step failed, or did not run as an earlier one failed
    std::map<std::string, std::string> myOutputs; // generic path -> DescribePath when the step ended

    // A finished run under the same tool, sources and run folder, every output still as it left it.
    bool IsCurrent(const ContentStamp& aNow) const;
};

bool ReadStamp(const std::filesystem::path& aPath, ContentStamp& anOut);
bool WriteStamp(const std::filesystem::path& aPath, const ContentStamp& aStamp);
} // namespace Content
