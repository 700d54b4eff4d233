// vimo_content <assets-dir> <run-dir>: writes Assets/Generated/ and the run folder's files.

#include "ContentStep.h"

#include "ContentFont.h"
#include "ContentStamp.h"

#include "assets/GeneratedContent.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace Content
{
namespace
{
struct Step
{
    std::string myName;
    int myOrder;
    ContentStepFunction myFunction;
    bool myIsGate = false;
    bool myReadsEarlierSteps = false;
};

std::vector<Step>& Steps()
{
    static std::vector<Step> steps;
    return steps;
}

// The outputs of the step that runs now, by generic absolute path.
std::set<std::string>& CurrentOutputs()
{
    static std::set<std::string> outputs;
    return outputs;
}

// What the last run's stamps list, and what this run's steps have made or kept before the one that
// runs now.
std::set<std::string>& MadeLastRun()
{
    static std::set<std::string> outputs;
    return outputs;
}
std::set<std::string>& MadeThisRun()
{
    static std::set<std::string> outputs;
    return outputs;
}

// Read from outside the asset tree by the steps.
const std::vector<std::filesystem::path>& ExtraSources()
{
    static const std::vector<std::filesystem::path> files = {ContentFontFile()};
    return files;
}

// Empty when the executable cannot be found: a stamp without a tool never matches.
std::string ToolDescription()
{
    std::error_code error;
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : tool.generic_string() + ", " + DescribePath(tool);
}

// The mark that every step finished (GeneratedContent.h), written unless it is there already.
bool WriteFinishedMark(const std::filesystem::path& aPath)
{
    static constexpr std::string_view Text = "Every step of the content tool finished.\n";
    {
        std::ifstream existing(aPath, std::ios::binary);
        std::string old;
        if (existing && std::getline(existing, old, '\0') && old == Text)
            return true;
    }
    std::ofstream out(aPath, std::ios::binary | std::ios::trunc);
    out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vimo_content: failed to write %s, without which the game refuses the content\n",
                     aPath.string().c_str());
        return false;
    }
    return true;
}

std::string Normal(const std::filesystem::path& aPath)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(aPath, error);
    return (error ? aPath : absolute).lexically_normal().generic_string();
}

bool IsBelow(const std::string& aPath, const std::string& aFolder)
{
    return aPath.size() > aFolder.size() + 1 && aPath.starts_with(aFolder) && aPath[aFolder.size()] == '/';
}

// Where the tool removes what it made and no longer makes: the generated folder, and the banks the
// game loads beside the sound sources (ignored by git as the tool's). Never a source, nor a path
// that a stamp copied from another tree names; the sound and video caches of the build tree stay,
// so a sound removed and put back is not made again.
class MadeFiles
{
public:
    MadeFiles(const std::filesystem::path& aGeneratedDir, const std::filesystem::path& aBankDir,
              const std::filesystem::path& aFinishedMark)
        : myGenerated(Normal(aGeneratedDir)), myBanks(Normal(aBankDir)), myFinishedMark(Normal(aFinishedMark))
    {
    }

    bool IsRemovable(const std::string& aPath) const
    {
        return aPath != myFinishedMark &&
               (IsBelow(aPath, myGenerated) || (IsBelow(aPath, myBanks) && aPath.ends_with(".bank")));
    }

    // Removes the file, and the folders it leaves empty, up to the generated folder.
    bool Remove(const std::string& aPath) const
    {
        std::error_code error;
        if (!IsRemovable(aPath) || !std::filesystem::is_regular_file(aPath, error))
            return false;
        if (!std::filesystem::remove(aPath, error))
            return false;
        for (std::filesystem::path folder = std::filesystem::path(aPath).parent_path();
             IsBelow(folder.generic_string(), myGenerated) && std::filesystem::is_empty(folder, error) && !error;
             folder = folder.parent_path())
        {
            if (!std::filesystem::remove(folder, error))
                break;
        }
        return true;
    }

    // Every file of those places that no stamp lists (but the finished mark): a tree whose stamps
    // are gone (a fresh build tree, a run stopped in a step) holds files no record vouches for, some
    // perhaps of sources gone, which a check must not find. Their steps run again, as they have no
    // stamp either.
    std::vector<std::string> RemoveUnrecorded(const std::set<std::string>& someRecorded) const
    {
        std::vector<std::string> unrecorded;
        for (const std::string& place : {myGenerated, myBanks})
        {
            std::error_code error;
            for (auto entry = std::filesystem::recursive_directory_iterator(place, error);
                 !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
            {
                std::error_code typeError;
                const std::string path = entry->path().generic_string();
                if (entry->is_regular_file(typeError) && someRecorded.count(path) == 0 && IsRemovable(path))
                    unrecorded.push_back(path);
            }
        }
        std::sort(unrecorded.begin(), unrecorded.end());
        std::erase_if(unrecorded, [this](const std::string& aPath) { return !Remove(aPath); });
        return unrecorded;
    }

private:
    std::string myGenerated;
    std::string myBanks;
    std::string myFinishedMark;
};
} // namespace

void NoteOutput(const std::filesystem::path& aPath)
{
    CurrentOutputs().insert(Normal(aPath));
}

bool LeftFromLastRun(const std::filesystem::path& aPath)
{
    const std::string path = Normal(aPath);
    return MadeLastRun().count(path) != 0 && MadeThisRun().count(path) == 0 && CurrentOutputs().count(path) == 0;
}

ContentStepRegistrar::ContentStepRegistrar(const char* aName, int anOrder, ContentStepFunction aFunction, bool aIsGate,
                                           bool aReadsEarlierSteps)
{
    Steps().push_back({aName, anOrder, std::move(aFunction), aIsGate, aReadsEarlierSteps});
}

bool WriteFileIfChanged(const std::filesystem::path& aPath, const std::string& someBytes)
{
    std::error_code error;
    std::filesystem::create_directories(aPath.parent_path(), error);
    {
        std::ifstream existing(aPath, std::ios::binary);
        if (existing)
        {
            std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old == someBytes)
            {
                NoteOutput(aPath);
                return true;
            }
        }
    }
    std::ofstream out(aPath, std::ios::binary | std::ios::trunc);
    out.write(someBytes.data(), static_cast<std::streamsize>(someBytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vimo_content: failed to write %s\n", aPath.string().c_str());
        return false;
    }
    NoteOutput(aPath);
    return true;
}

namespace
{
bool RestoreMade(const std::filesystem::path& aCopy, const std::filesystem::path& aTarget)
{
    // A file of the copy's size is the copy, as the step's recipe stamp vouches: not read again.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(aCopy, error);
    if (error)
        return false;
    if (std::filesystem::is_regular_file(aTarget, error) && std::filesystem::file_size(aTarget, error) == size &&
        !error)
    {
        NoteOutput(aTarget);
        return true;
    }
    std::ifstream copy(aCopy, std::ios::binary);
    if (!copy)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    return !copy.bad() && WriteFileIfChanged(aTarget, bytes);
}
} // namespace

bool ReuseMade(const std::filesystem::path& aStamp, const std::string& aStampText, const std::filesystem::path& aCopy,
               const std::filesystem::path& aTarget)
{
    std::ifstream stamp(aStamp, std::ios::binary);
    const std::string stampText =
        stamp ? std::string((std::istreambuf_iterator<char>(stamp)), std::istreambuf_iterator<char>()) : std::string();
    if (!stamp || stampText != aStampText)
        return false;
    // The kept copy, or the file itself where no copy was kept.
    std::error_code error;
    bool made = RestoreMade(aCopy, aTarget);
    if (!made && std::filesystem::is_regular_file(aTarget, error))
    {
        KeepMade(aTarget, aCopy);
        made = true;
    }
    if (!made)
        return false;
    NoteOutput(aTarget);
    NoteOutput(aStamp);
    return true;
}

void KeepMade(const std::filesystem::path& aTarget, const std::filesystem::path& aCopy)
{
    std::error_code error;
    std::filesystem::create_directories(aCopy.parent_path(), error);
    // A copy that cannot be kept costs only time: the file is made again next time.
    std::filesystem::copy_file(aTarget, aCopy, std::filesystem::copy_options::overwrite_existing, error);
}
} // namespace Content

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vimo_content <assets-dir> <run-dir>\n");
        return 2;
    }
    Content::ContentContext context;
    context.myAssetsDir = argv[1];
    context.myGeneratedDir = context.myAssetsDir / GeneratedContent::Folder;
    context.myRunDir = argv[2];

    auto& steps = Content::Steps();
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.myOrder < b.myOrder; });

    // The stamps live in the build tree beside the run folder, one set per run folder.
    const std::filesystem::path stampFolder = context.myRunDir.parent_path() / "content-stamps" / "steps";
    std::vector<Content::ContentStamp> previous(steps.size());
    std::vector<bool> hasPrevious(steps.size(), false);
    std::set<std::string>& knownOutputs = Content::MadeLastRun();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        hasPrevious[i] = Content::ReadStamp(stampFolder / (steps[i].myName + ".stamp"), previous[i]);
        for (const auto& output : previous[i].myOutputs)
            knownOutputs.insert(output.first);
    }
    // Taken once, before any step writes: an edit made while the tool runs is seen next time.
    const Content::SourceSnapshot sources = Content::SnapshotSources(context.myAssetsDir, Content::ExtraSources());
    Content::ContentStamp now;
    now.myTool = Content::ToolDescription();
    now.mySources = Content::HashSources(sources, knownOutputs);
    std::error_code error;
    now.myRunDir = std::filesystem::absolute(context.myRunDir, error).lexically_normal().generic_string();

    // The game refuses content without the mark: it goes before any step changes what it covers,
    // and comes back only once every step has finished, so a run that fails or is stopped leaves
    // none.
    const std::filesystem::path finishedMark = context.myGeneratedDir / GeneratedContent::FinishedMark;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        if (!hasPrevious[i] || !previous[i].IsCurrent(now))
        {
            std::filesystem::remove(finishedMark, error);
            break;
        }
    }

    // What the tree holds is what these sources make: a file of the generated folder that no stamp
    // lists, and each file a step made before and makes no more, goes before a later step reads it.
    const Content::MadeFiles made(context.myGeneratedDir, context.myAssetsDir / "Audio" / "Desktop", finishedMark);
    const std::filesystem::path assetsRoot = Content::Normal(context.myAssetsDir);
    auto shown = [&](const std::string& aPath) {
        return std::filesystem::path(aPath).lexically_relative(assetsRoot).generic_string();
    };
    // Named, so a file put there by hand is not lost without a word: Generated/ is the tool's alone.
    if (const std::vector<std::string> unrecorded = made.RemoveUnrecorded(knownOutputs); !unrecorded.empty())
    {
        constexpr std::size_t Named = 8;
        std::string names;
        for (std::size_t i = 0; i < std::min(Named, unrecorded.size()); ++i)
            names += (i == 0 ? "" : ", ") + shown(unrecorded[i]);
        if (unrecorded.size() > Named)
            names += " and " + std::to_string(unrecorded.size() - Named) + " more";
        std::fprintf(stderr, "[content] removed %zu file(s) the tool writes that no step's stamp lists: %s\n",
                     unrecorded.size(), names.c_str());
    }
    // The files a step made before and not in this run, but those another step lists.
    auto removeNoLonger = [&](std::size_t aStep, const std::set<std::string>& someMadeNow,
                              const std::set<std::string>& someOthers) {
        std::vector<std::string> removed;
        for (const auto& output : previous[aStep].myOutputs)
        {
            if (someMadeNow.count(output.first) != 0 || someOthers.count(output.first) != 0)
                continue;
            bool ownedElsewhere = false;
            for (std::size_t other = 0; other < steps.size() && !ownedElsewhere; ++other)
                ownedElsewhere = other != aStep && previous[other].myOutputs.count(output.first) != 0;
            if (!ownedElsewhere && made.Remove(output.first))
                removed.push_back(output.first);
        }
        return removed;
    };

    int failed = 0;
    // The first step that failed: a later step that reads what it wrote does not run.
    std::string firstFailed;
    std::vector<std::pair<std::size_t, Content::ContentStamp>> stamped;
    std::set<std::string>& outputs = Content::MadeThisRun();
    // A step that does not run leaves nothing, as in a clean build of these sources: what it made
    // goes, and its stamp says it did not finish, so it runs once the failed step is mended. The
    // count of the files removed.
    auto setAside = [&](std::size_t aStep) {
        const std::vector<std::string> gone = removeNoLonger(aStep, {}, outputs);
        Content::ContentStamp stamp = now;
        stamp.myFinished = false;
        for (const auto& output : previous[aStep].myOutputs)
        {
            if (std::find(gone.begin(), gone.end(), output.first) == gone.end())
                stamp.myOutputs[output.first] = Content::DescribePath(output.first);
        }
        std::error_code removed;
        std::filesystem::remove(stampFolder / (steps[aStep].myName + ".stamp"), removed);
        stamped.emplace_back(aStep, std::move(stamp));
        return gone.size();
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        if (hasPrevious[i] && previous[i].IsCurrent(now))
        {
            std::fprintf(stderr, "[content %zu/%zu] %s: unchanged\n", i + 1, steps.size(), steps[i].myName.c_str());
            for (const auto& output : previous[i].myOutputs)
                outputs.insert(output.first);
            continue;
        }
        std::error_code removed;
        if (!firstFailed.empty() && steps[i].myReadsEarlierSteps)
        {
            std::fprintf(stderr, "[content %zu/%zu] %s: not run, it reads what %s writes\n", i + 1, steps.size(),
                         steps[i].myName.c_str(), firstFailed.c_str());
            if (const std::size_t gone = setAside(i); gone > 0)
                std::fprintf(stderr, "[content %zu/%zu] %s: removed the %zu file(s) it made before\n", i + 1,
                             steps.size(), steps[i].myName.c_str(), gone);
            continue;
        }
        std::fprintf(stderr, "[content %zu/%zu] %s\n", i + 1, steps.size(), steps[i].myName.c_str());
        // Gone while the step runs: a run stopped in it leaves no stamp, and the next run removes
        // what it made as unrecorded.
        std::filesystem::remove(stampFolder / (steps[i].myName + ".stamp"), removed);
        Content::CurrentOutputs().clear();
        bool ok = false;
        try
        {
            ok = steps[i].myFunction(context);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "vimo_content: step %s threw: %s\n", steps[i].myName.c_str(), e.what());
        }
        // What it made before from sources since gone, failed or not: a clean build of these
        // sources would not have it either.
        for (const std::string& path : removeNoLonger(i, Content::CurrentOutputs(), outputs))
            std::fprintf(stderr, "[content %zu/%zu] %s: removed %s, which its sources no longer make\n", i + 1,
                         steps.size(), steps[i].myName.c_str(), shown(path).c_str());
        Content::ContentStamp stamp = now;
        for (const std::string& output : Content::CurrentOutputs())
        {
            stamp.myOutputs[output] = Content::DescribePath(output);
            outputs.insert(output);
        }
        if (!ok)
        {
            std::fprintf(stderr, "vimo_content: step %s failed\n", steps[i].myName.c_str());
            stamp.myFinished = false;
            ++failed;
            if (firstFailed.empty())
                firstFailed = steps[i].myName;
        }
        stamped.emplace_back(i, std::move(stamp));
        if (!ok && steps[i].myIsGate)
        {
            std::fprintf(stderr, "vimo_content: stopped before the steps that read what %s checks\n",
                         steps[i].myName.c_str());
            std::size_t gone = 0;
            for (std::size_t later = i + 1; later < steps.size(); ++later)
                gone += setAside(later);
            if (gone > 0)
                std::fprintf(stderr, "[content] removed the %zu file(s) the steps after %s made before\n", gone,
                             steps[i].myName.c_str());
            break;
        }
    }
    // The sources as they were before this run, less what the steps wrote among them: on the first
    // run the outputs beside the sources are known only now.
    const std::string sourcesWithoutOutputs = Content::HashSources(sources, outputs);
    for (auto& [index, stamp] : stamped)
    {
        stamp.mySources = sourcesWithoutOutputs;
        if (!Content::WriteStamp(stampFolder / (steps[index].myName + ".stamp"), stamp))
            std::fprintf(stderr, "vimo_content: cannot write the stamp of %s in %s (it runs again next time)\n",
                         steps[index].myName.c_str(), stampFolder.string().c_str());
    }
    if (failed == 0 && !Content::WriteFinishedMark(finishedMark))
        return 1;
    return failed == 0 ? 0 : 1;
}
