// vimo_content <assets-dir> <run-dir>: writes Assets/Generated/ and the run folder's Settings.json.

#include "ContentStep.h"

#include "ContentFont.h"
#include "ContentStamp.h"
#include "RunFolderSettings.h"

#include "assets/GeneratedContent.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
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

namespace Content
{
namespace
{
// One run of the tool over the steps in their order: what the last run's stamps say each step made,
// the sources as this run found them, and the stamps this run writes.
class ContentRun
{
public:
    ContentRun(const std::filesystem::path& anAssetsDir, const std::filesystem::path& aRunDir)
        : myContext{anAssetsDir, anAssetsDir / GeneratedContent::Folder, aRunDir},
          // The stamps live in the build tree beside the run folder, one set per run folder.
          myStampFolder(aRunDir.parent_path() / "content-stamps" / "steps"),
          myFinishedMark(myContext.myGeneratedDir / GeneratedContent::FinishedMark),
          myMade(myContext.myGeneratedDir, anAssetsDir / "Audio" / "Desktop", myFinishedMark),
          myAssetsRoot(Normal(anAssetsDir))
    {
        std::stable_sort(mySteps.begin(), mySteps.end(),
                         [](const auto& a, const auto& b) { return a.myOrder < b.myOrder; });
    }

    void ReadLastStamps()
    {
        myPrevious.resize(mySteps.size());
        myHasPrevious.assign(mySteps.size(), false);
        for (std::size_t i = 0; i < mySteps.size(); ++i)
        {
            myHasPrevious[i] = ReadStamp(StampPath(i), myPrevious[i]);
            for (const auto& output : myPrevious[i].myOutputs)
                myMadeLastRun.insert(output.first);
        }
    }

    // Taken once, before any step writes: an edit made while the tool runs is seen next time.
    void TakeSources()
    {
        mySources = SnapshotSources(myContext.myAssetsDir, ExtraSources());
        myNow.myTool = ToolDescription();
        myNow.mySources = HashSources(mySources, myMadeLastRun);
        std::error_code error;
        myNow.myRunDir = std::filesystem::absolute(myContext.myRunDir, error).lexically_normal().generic_string();
    }

    // The game refuses content without the mark: it goes before any step changes what it covers,
    // and comes back only once every step has finished, so a run that fails or is stopped leaves
    // none.
    void RemoveFinishedMarkIfAStepHasWork() const
    {
        for (std::size_t i = 0; i < mySteps.size(); ++i)
        {
            if (!IsUnchanged(i))
            {
                std::error_code error;
                std::filesystem::remove(myFinishedMark, error);
                return;
            }
        }
    }

    // What the tree holds is what these sources make: a file of the generated folder that no stamp
    // lists goes before any step runs, named, so a file put there by hand is not lost without a
    // word: Generated/ is the tool's alone.
    void RemoveUnrecordedFiles() const
    {
        const std::vector<std::string> unrecorded = myMade.RemoveUnrecorded(myMadeLastRun);
        if (unrecorded.empty())
            return;
        constexpr std::size_t Named = 8;
        std::string names;
        for (std::size_t i = 0; i < std::min(Named, unrecorded.size()); ++i)
            names += (i == 0 ? "" : ", ") + Shown(unrecorded[i]);
        if (unrecorded.size() > Named)
            names += " and " + std::to_string(unrecorded.size() - Named) + " more";
        std::fprintf(stderr, "[content] removed %zu file(s) the tool writes that no step's stamp lists: %s\n",
                     unrecorded.size(), names.c_str());
    }

    void RunSteps()
    {
        for (std::size_t i = 0; i < mySteps.size(); ++i)
        {
            if (IsUnchanged(i))
            {
                KeepUnchanged(i);
            }
            else if (!myFirstFailed.empty() && mySteps[i].myReadsEarlierSteps)
            {
                LeaveOutReader(i);
            }
            else if (!RunStep(i) && mySteps[i].myIsGate)
            {
                StopAfterGate(i);
                return;
            }
        }
    }

    // The sources as they were before this run, less what the steps wrote among them: on the first
    // run the outputs beside the sources are known only now.
    void WriteStamps()
    {
        const std::string sourcesWithoutOutputs = HashSources(mySources, myMadeThisRun);
        for (auto& [index, stamp] : myStamped)
        {
            stamp.mySources = sourcesWithoutOutputs;
            if (!WriteStamp(StampPath(index), stamp))
                std::fprintf(stderr, "vimo_content: cannot write the stamp of %s in %s (it runs again next time)\n",
                             mySteps[index].myName.c_str(), myStampFolder.string().c_str());
        }
    }

    // The exit code: 0 once every step has finished and the mark says so.
    int WriteFinishedMarkIfAllFinished() const
    {
        if (myFailed == 0 && !WriteFinishedMark(myFinishedMark))
            return 1;
        return myFailed == 0 ? 0 : 1;
    }

private:
    std::filesystem::path StampPath(std::size_t aStep) const
    {
        return myStampFolder / (mySteps[aStep].myName + ".stamp");
    }

    std::string Shown(const std::string& aPath) const
    {
        return std::filesystem::path(aPath).lexically_relative(myAssetsRoot).generic_string();
    }

    bool IsUnchanged(std::size_t aStep) const { return myHasPrevious[aStep] && myPrevious[aStep].IsCurrent(myNow); }

    void KeepUnchanged(std::size_t aStep)
    {
        std::fprintf(stderr, "[content %zu/%zu] %s: unchanged\n", aStep + 1, mySteps.size(),
                     mySteps[aStep].myName.c_str());
        for (const auto& output : myPrevious[aStep].myOutputs)
            myMadeThisRun.insert(output.first);
    }

    void LeaveOutReader(std::size_t aStep)
    {
        std::fprintf(stderr, "[content %zu/%zu] %s: not run, it reads what %s writes\n", aStep + 1, mySteps.size(),
                     mySteps[aStep].myName.c_str(), myFirstFailed.c_str());
        if (const std::size_t gone = SetAside(aStep); gone > 0)
            std::fprintf(stderr, "[content %zu/%zu] %s: removed the %zu file(s) it made before\n", aStep + 1,
                         mySteps.size(), mySteps[aStep].myName.c_str(), gone);
    }

    // False when the step failed.
    bool RunStep(std::size_t aStep)
    {
        std::fprintf(stderr, "[content %zu/%zu] %s\n", aStep + 1, mySteps.size(), mySteps[aStep].myName.c_str());
        // Gone while the step runs: a run stopped in it leaves no stamp, and the next run removes
        // what it made as unrecorded.
        std::error_code removed;
        std::filesystem::remove(StampPath(aStep), removed);
        CurrentOutputs().clear();
        const bool ok = CallStep(aStep);
        // What it made before from sources since gone, failed or not: a clean build of these
        // sources would not have it either.
        for (const std::string& path : RemoveNoLonger(aStep, CurrentOutputs(), myMadeThisRun))
            std::fprintf(stderr, "[content %zu/%zu] %s: removed %s, which its sources no longer make\n", aStep + 1,
                         mySteps.size(), mySteps[aStep].myName.c_str(), Shown(path).c_str());
        StampRun(aStep, ok);
        return ok;
    }

    bool CallStep(std::size_t aStep) const
    {
        try
        {
            return mySteps[aStep].myFunction(myContext);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "vimo_content: step %s threw: %s\n", mySteps[aStep].myName.c_str(), e.what());
            return false;
        }
    }

    // The stamp of a step that ran lists what it made; one that failed is not finished, and the
    // first to fail keeps the later steps that read what it wrote from running.
    void StampRun(std::size_t aStep, bool anOk)
    {
        ContentStamp stamp = myNow;
        for (const std::string& output : CurrentOutputs())
        {
            stamp.myOutputs[output] = DescribePath(output);
            myMadeThisRun.insert(output);
        }
        if (!anOk)
        {
            std::fprintf(stderr, "vimo_content: step %s failed\n", mySteps[aStep].myName.c_str());
            stamp.myFinished = false;
            ++myFailed;
            if (myFirstFailed.empty())
                myFirstFailed = mySteps[aStep].myName;
        }
        myStamped.emplace_back(aStep, std::move(stamp));
    }

    void StopAfterGate(std::size_t aGate)
    {
        std::fprintf(stderr, "vimo_content: stopped before the steps that read what %s checks\n",
                     mySteps[aGate].myName.c_str());
        std::size_t gone = 0;
        for (std::size_t later = aGate + 1; later < mySteps.size(); ++later)
            gone += SetAside(later);
        if (gone > 0)
            std::fprintf(stderr, "[content] removed the %zu file(s) the steps after %s made before\n", gone,
                         mySteps[aGate].myName.c_str());
    }

    // A step that does not run leaves nothing, as in a clean build of these sources: what it made
    // goes, and its stamp says it did not finish, so it runs once the failed step is mended. The
    // count of the files removed.
    std::size_t SetAside(std::size_t aStep)
    {
        const std::vector<std::string> gone = RemoveNoLonger(aStep, {}, myMadeThisRun);
        ContentStamp stamp = myNow;
        stamp.myFinished = false;
        for (const auto& output : myPrevious[aStep].myOutputs)
        {
            if (std::find(gone.begin(), gone.end(), output.first) == gone.end())
                stamp.myOutputs[output.first] = DescribePath(output.first);
        }
        std::error_code removed;
        std::filesystem::remove(StampPath(aStep), removed);
        myStamped.emplace_back(aStep, std::move(stamp));
        return gone.size();
    }

    // The files a step made before and not in this run, but those another step lists.
    std::vector<std::string> RemoveNoLonger(std::size_t aStep, const std::set<std::string>& someMadeNow,
                                            const std::set<std::string>& someOthers) const
    {
        std::vector<std::string> removed;
        for (const auto& output : myPrevious[aStep].myOutputs)
        {
            if (someMadeNow.count(output.first) != 0 || someOthers.count(output.first) != 0)
                continue;
            bool ownedElsewhere = false;
            for (std::size_t other = 0; other < mySteps.size() && !ownedElsewhere; ++other)
                ownedElsewhere = other != aStep && myPrevious[other].myOutputs.count(output.first) != 0;
            if (!ownedElsewhere && myMade.Remove(output.first))
                removed.push_back(output.first);
        }
        return removed;
    }

    const ContentContext myContext;
    const std::filesystem::path myStampFolder;
    const std::filesystem::path myFinishedMark;
    const MadeFiles myMade;
    const std::filesystem::path myAssetsRoot;
    std::vector<Step>& mySteps = Steps();
    std::vector<ContentStamp> myPrevious;
    std::vector<bool> myHasPrevious;
    std::set<std::string>& myMadeLastRun = MadeLastRun();
    SourceSnapshot mySources;
    ContentStamp myNow;
    std::set<std::string>& myMadeThisRun = MadeThisRun();
    std::vector<std::pair<std::size_t, ContentStamp>> myStamped;
    int myFailed = 0;
    // The first step that failed: a later step that reads what it wrote does not run.
    std::string myFirstFailed;
};
} // namespace
} // namespace Content

namespace
{
// Before anything is made: the first step would make Generated/ below a mistyped assets folder, and
// the folder itself with it. Empty when the folder can be read.
std::string WhatIsWrongWithTheAssetsFolder(const std::filesystem::path& aFolder)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(aFolder, error);
    if (!std::filesystem::exists(status))
    {
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            return "cannot be read (" + error.message() + ")";
        return "does not exist";
    }
    if (!std::filesystem::is_directory(status))
        return std::filesystem::is_regular_file(status) ? "is a file, not a folder" : "is not a folder";
    const std::filesystem::directory_iterator firstEntry(aFolder, error);
    return error ? "cannot be read (" + error.message() + ")" : std::string();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vimo_content <assets-dir> <run-dir>\n");
        return 2;
    }
    if (const std::string wrong = WhatIsWrongWithTheAssetsFolder(argv[1]); !wrong.empty())
    {
        std::fprintf(stderr,
                     "vimo_content: the assets folder '%s' %s; give the folder of the game's sources (the "
                     "repository's Assets). Nothing was made.\n",
                     argv[1], wrong.c_str());
        return 2;
    }
    Content::ContentRun run(argv[1], argv[2]);
    run.ReadLastStamps();
    run.TakeSources();
    run.RemoveFinishedMarkIfAStepHasWork();
    run.RemoveUnrecordedFiles();
    run.RunSteps();
    run.WriteStamps();
    const int result = run.WriteFinishedMarkIfAllFinished();
    // Only a run that finished touches the player's settings: a failed one, on a mistyped assets
    // folder say, leaves them as they were.
    if (result == 0 && !Content::KeepRunFolderSettings(argv[1], argv[2]))
        return 1;
    return result;
}
