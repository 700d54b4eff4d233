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
} // namespace

void NoteOutput(const std::filesystem::path& aPath)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(aPath, error);
    CurrentOutputs().insert((error ? aPath : absolute).lexically_normal().generic_string());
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
    std::set<std::string> knownOutputs;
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

    int failed = 0;
    // The first step that failed: a later step that reads what it wrote does not run.
    std::string firstFailed;
    std::vector<std::pair<std::size_t, Content::ContentStamp>> made;
    std::set<std::string> outputs;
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
            // Its stamp goes too, so it runs once the failed step is mended.
            std::filesystem::remove(stampFolder / (steps[i].myName + ".stamp"), removed);
            std::fprintf(stderr, "[content %zu/%zu] %s: not run, it reads what %s writes\n", i + 1, steps.size(),
                         steps[i].myName.c_str(), firstFailed.c_str());
            continue;
        }
        std::fprintf(stderr, "[content %zu/%zu] %s\n", i + 1, steps.size(), steps[i].myName.c_str());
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
        if (!ok)
        {
            std::fprintf(stderr, "vimo_content: step %s failed\n", steps[i].myName.c_str());
            ++failed;
            if (firstFailed.empty())
                firstFailed = steps[i].myName;
            if (steps[i].myIsGate)
            {
                std::fprintf(stderr, "vimo_content: stopped before the steps that read what %s checks\n",
                             steps[i].myName.c_str());
                break;
            }
            continue;
        }
        Content::ContentStamp stamp = now;
        for (const std::string& output : Content::CurrentOutputs())
        {
            stamp.myOutputs[output] = Content::DescribePath(output);
            outputs.insert(output);
        }
        made.emplace_back(i, std::move(stamp));
    }
    // The sources as they were before this run, less what the steps wrote among them: on the first
    // run the outputs beside the sources are known only now.
    const std::string sourcesWithoutOutputs = Content::HashSources(sources, outputs);
    for (auto& [index, stamp] : made)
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
