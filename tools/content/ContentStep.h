#pragma once
// The sample-content tool is a list of steps, each writing one kind of file. A step registers
// itself with VIMO_CONTENT_STEP in its own source file; steps run in ascending order. A step is
// skipped while the tool, the sources under Assets/ and its outputs are as its last run left them
// (ContentStamp.h): a step reads only those sources and what is compiled into the tool, or, when it
// registers with VIMO_CONTENT_STEP_READING_EARLIER, also what the earlier steps wrote: such a step
// does not run once an earlier step has failed, as it would read what that step left stale and
// blame another file for it.

#include <filesystem>
#include <functional>
#include <string>

namespace Content
{
struct ContentContext
{
    std::filesystem::path myAssetsDir;    // <repo>/Assets: hand-written sources live here
    std::filesystem::path myGeneratedDir; // <repo>/Assets/Generated: everything a step writes
    std::filesystem::path myRunDir;       // build/bin: the game's working directory
};

using ContentStepFunction = std::function<bool(const ContentContext&)>;

struct ContentStepRegistrar
{
    // A gate that fails stops the tool: what it checks, the steps after it would read.
    ContentStepRegistrar(const char* aName, int anOrder, ContentStepFunction aFunction, bool aIsGate = false,
                         bool aReadsEarlierSteps = false);
};

// Writes a file only when its bytes differ, so an unchanged build touches nothing. The file is
// noted as an output of the running step.
bool WriteFileIfChanged(const std::filesystem::path& aPath, const std::string& someBytes);
// Notes a file or folder the running step made or keeps by other means: a later run that finds it
// gone or changed runs the step again instead of skipping it.
void NoteOutput(const std::filesystem::path& aPath);
// A file the last run made that this run has not made before now: a clean build of these sources
// would not hold it here, so a step that finds names by the files on disk passes over it (a level's
// model that another level, since renamed, made).
bool LeftFromLastRun(const std::filesystem::path& aPath);
// The slow steps (sounds, videos) keep a copy of what they make in the build tree beside its recipe:
// the generated folder holds only what the sources make now, so a file removed there (its source
// gone and back, its stamp lost) comes back as a copy instead of being made again. ReuseMade: when
// aStamp holds aStampText (made before from the same recipe), puts aTarget back from aCopy, or keeps
// a copy of the aTarget there is, and notes both as outputs; false when the file must be made.
bool ReuseMade(const std::filesystem::path& aStamp, const std::string& aStampText, const std::filesystem::path& aCopy,
               const std::filesystem::path& aTarget);
void KeepMade(const std::filesystem::path& aTarget, const std::filesystem::path& aCopy);
} // namespace Content

#define VIMO_CONTENT_CONCAT2(a, b) a##b
#define VIMO_CONTENT_CONCAT(a, b) VIMO_CONTENT_CONCAT2(a, b)
#define VIMO_CONTENT_GATE(name, order)                                                                                 \
    static bool VIMO_CONTENT_CONCAT(ContentStep_, name)(const Content::ContentContext&);                               \
    static Content::ContentStepRegistrar VIMO_CONTENT_CONCAT(ContentStepRegistrar_, name)(                             \
        #name, order, &VIMO_CONTENT_CONCAT(ContentStep_, name), true);                                                 \
    static bool VIMO_CONTENT_CONCAT(ContentStep_, name)(const Content::ContentContext& aContext)
#define VIMO_CONTENT_STEP_READING_EARLIER(name, order)                                                                 \
    static bool VIMO_CONTENT_CONCAT(ContentStep_, name)(const Content::ContentContext&);                               \
    static Content::ContentStepRegistrar VIMO_CONTENT_CONCAT(ContentStepRegistrar_, name)(                             \
        #name, order, &VIMO_CONTENT_CONCAT(ContentStep_, name), false, true);                                          \
    static bool VIMO_CONTENT_CONCAT(ContentStep_, name)(const Content::ContentContext& aContext)
#define VIMO_CONTENT_STEP(name, order)                                                                                 \
    static bool VIMO_CONTENT_CONCAT(ContentStep_, name)(const Content::ContentContext&);                               \
    static Content::ContentStepRegistrar VIMO_CONTENT_CONCAT(ContentStepRegistrar_, name)(                             \
        #name, order, &VIMO_CONTENT_CONCAT(ContentStep_, name));                                                       \
    static bool VIMO_CONTENT_CONCAT(ContentStep_, name)(const Content::ContentContext& aContext)
