#include "graphics/rhi/ShaderCacheFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::string_view MarkerPrefix = "start-";
constexpr std::string_view MarkerSuffix = ".marker";
// A mark is a process id and a start time: what lies beyond is not read.
constexpr std::size_t MarkerReadLimit = 64;

enum class FolderState
{
    Marked,    // this process's marker stands in the folder
    Unmarked,  // the marker could not be written: the cache is used unguarded
    Discarded, // a start that used the folder did not finish: not read again until the mark comes down
};

// A module taken from the cache. Holding: it keeps the mark up (read and not yet proven, within
// its undrawn frames). The state is the lock's; NeedsNoting mirrors it for the draws: every draw
// is noted until the module is proven, none after.
struct Guard final : ShaderCacheFile::ModuleGuard
{
    enum class State
    {
        Read,    // holding: not yet run
        Drawn,   // holding: drawn, proven once the GPU has finished a draw that ran it
        Dormant, // not run within its undrawn frames: holds nothing until linked, read or drawn anew
        Proven,  // run in a finished frame, or forgotten at the start's end
    };

    void Set(State aState)
    {
        myState = aState;
        myNeedsNoting.store(aState != State::Proven, std::memory_order_relaxed);
        if (aState != State::Drawn)
        {
            myHasRun = false;
            myIsUncounted = false;
        }
    }

    State myState = State::Read;
    std::filesystem::path myFolder;
    std::uint64_t myHoldingSince = 0; // the frame count when it began to hold the mark
    // The frame count at its latest draw: a dormant module drawn again within UndrawnFrames frames
    // of it is drawn as it was while it held the mark, when its draws did not run it.
    std::optional<std::uint64_t> myLastDrawn;
    // While drawn: the counted draws whose count the GPU has not given yet, whether one of them ran
    // the module, and whether a draw was not counted (proven when its frame has finished).
    unsigned myCountsPending = 0;
    bool myHasRun = false;
    bool myIsUncounted = false;
};

std::mutex ourMarkerMutex;
std::map<std::filesystem::path, FolderState> ourFolders;
// Marks of ended starts that could not be removed, said once a start.
std::set<std::filesystem::path> ourStuckMarks;
std::unordered_map<std::uint64_t, std::shared_ptr<Guard>> ourGuards;
std::vector<Guard*> ourHolding;
unsigned ourReadsUnderWay = 0;
// Frames presented: counted while nothing is watched too, so that a dormant module's draw can tell
// how long ago its last draw was.
std::atomic<std::uint64_t> ourFrames{0};
// Something for EndFrame to do: a folder marked or discarded, or a guard holding the mark.
std::atomic<bool> ourIsWatching{false};

void UpdateWatching()
{
    ourIsWatching.store(!ourFolders.empty() || !ourHolding.empty() || ourReadsUnderWay != 0, std::memory_order_release);
}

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

enum class MarkKind
{
    Live,     // the mark of a start still running
    Ended,    // the mark of a start no longer running, or a file that names none
    NotAFile, // a pipe, a link, a folder, a device: never written as a mark
};

// What the entry aMark, named like a mark, is. Never opens anything but a regular file, and never
// waits: a pipe opened to be read would block the start until a writer came.
MarkKind ReadMark(const std::filesystem::path& aMark, long& aOutProcess)
{
    aOutProcess = 0;
    struct stat entry
    {
    };
    if (lstat(aMark.c_str(), &entry) != 0)
        return MarkKind::Live; // gone since the folder was walked: nothing to judge
    if (!S_ISREG(entry.st_mode))
        return MarkKind::NotAFile;
    const int file = open(aMark.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return errno == ELOOP ? MarkKind::NotAFile : MarkKind::Ended;
    struct stat opened
    {
    };
    // Swapped for something else since it was looked at: judged as what was opened.
    const bool isFile = fstat(file, &opened) == 0 && S_ISREG(opened.st_mode);
    char text[MarkerReadLimit + 1] = {};
    const ssize_t length = isFile ? read(file, text, MarkerReadLimit) : -1;
    close(file);
    if (!isFile)
        return MarkKind::NotAFile;
    if (length < 0)
        return MarkKind::Ended;
    text[length] = '\0';
    long process = 0;
    unsigned long long startTime = 0;
    if (std::sscanf(text, "%ld %llu", &process, &startTime) != 2)
        return MarkKind::Ended;
    aOutProcess = process;
    const std::optional<unsigned long long> running = StartTimeOf(process);
    return running && *running == startTime ? MarkKind::Live : MarkKind::Ended;
}

std::string KindOfEntry(const std::filesystem::path& anEntry)
{
    std::error_code error;
    switch (std::filesystem::symlink_status(anEntry, error).type())
    {
    case std::filesystem::file_type::symlink:
        return "a link";
    case std::filesystem::file_type::fifo:
        return "a pipe";
    case std::filesystem::file_type::directory:
        return "an empty folder";
    default:
        return "no regular file";
    }
}

bool WriteAll(int aFile, std::string_view aText)
{
    while (!aText.empty())
    {
        const ssize_t written = write(aFile, aText.data(), aText.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        aText.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Written whole (a file of its own renamed into place), so a reader never sees a marker half made;
// a write that fails (a full disk) leaves nothing behind.
bool WriteMarker(const std::filesystem::path& aFolder)
{
    const long self = static_cast<long>(getpid());
    const std::optional<unsigned long long> startTime = StartTimeOf(self);
    if (!startTime)
        return false;
    const std::filesystem::path marker = aFolder / MarkerName(self);
    std::filesystem::path temporary = marker;
    temporary += ".tmp";
    // What stands in the temporary's place (left by an earlier process of this id, a pipe) goes
    // first, so that the file opened is always a new one.
    std::error_code error;
    std::filesystem::remove(temporary, error);
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool written = WriteAll(file, fmt::format("{} {}\n", self, *startTime));
    const bool closed = close(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), marker.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The folder's mark stands again (no look at the others' marks: the cache is already in use).
void RaiseMark(const std::filesystem::path& aFolder)
{
    if (ourFolders.count(aFolder) == 0)
        ourFolders[aFolder] = WriteMarker(aFolder) ? FolderState::Marked : FolderState::Unmarked;
}

void LowerMarks()
{
    const long self = static_cast<long>(getpid());
    for (const auto& [folder, state] : ourFolders)
    {
        std::error_code error;
        if (state == FolderState::Marked)
            std::filesystem::remove(folder / MarkerName(self), error);
    }
    ourFolders.clear();
}

void Hold(Guard& aGuard)
{
    aGuard.Set(Guard::State::Read);
    aGuard.myHoldingSince = ourFrames.load(std::memory_order_relaxed);
    ourHolding.push_back(&aGuard);
    RaiseMark(aGuard.myFolder);
}

// Before the first module of aFolder is read since its mark came down: the entries named like
// marks are judged, this start's mark is written or the cache discarded.
FolderState MarkFolder(const std::filesystem::path& aFolder, std::string& aOutWhy,
                       std::vector<std::string>& aOutWarnings)
{
    std::vector<std::pair<std::filesystem::path, long>> ended;
    std::vector<std::filesystem::path> others;
    std::error_code error;
    for (std::filesystem::directory_iterator it(aFolder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(MarkerPrefix) || !name.ends_with(MarkerSuffix))
            continue;
        long process = 0;
        // This process's own marker is live; one of an earlier process given the same id is not.
        switch (ReadMark(it->path(), process))
        {
        case MarkKind::Live:
            break;
        case MarkKind::Ended:
            ended.emplace_back(it->path(), process);
            break;
        case MarkKind::NotAFile:
            others.push_back(it->path());
            break;
        }
    }
    // Never a mark: removed with a word, or a folder holding files left as it is without one.
    for (const std::filesystem::path& other : others)
    {
        const std::string kind = KindOfEntry(other);
        std::error_code removeError;
        if (std::filesystem::remove(other, removeError))
            aOutWarnings.push_back(fmt::format("The shader cache '{}' held '{}', named like a start mark but {}; it is "
                                               "removed.",
                                               aFolder.string(), other.filename().string(), kind));
    }

    // The marks of starts that ended go first: one that cannot be removed must not discard the
    // cache at every start. Only when none can be removed is the cache used as it is.
    long discardedBy = -1;
    std::vector<std::pair<std::filesystem::path, std::string>> stuck;
    for (const auto& [marker, process] : ended)
    {
        std::error_code removeError;
        std::filesystem::remove(marker, removeError);
        if (!removeError)
        {
            if (discardedBy < 0)
                discardedBy = process;
        }
        else if (ourStuckMarks.insert(marker).second)
        {
            stuck.emplace_back(marker, removeError.message());
        }
    }
    if (discardedBy < 0)
    {
        const bool marked = WriteMarker(aFolder);
        for (const auto& [marker, why] : stuck)
            aOutWarnings.push_back(
                fmt::format("The shader cache '{}' holds the mark '{}' of a start that ended while a "
                            "module it read was not yet drawn, and it cannot be removed ({}): the "
                            "cache is used as it is{}.",
                            aFolder.string(), marker.filename().string(), why, marked ? "" : ", unguarded"));
        return marked ? FolderState::Marked : FolderState::Unmarked;
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(aFolder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        if (it->path().extension() == ".cso" && it->is_regular_file(typeError))
            files.push_back(it->path());
    }
    for (const std::filesystem::path& file : files)
        std::filesystem::remove(file, error);
    aOutWhy = fmt::format("a start that used it{} ended while a module it read was not yet drawn in a finished "
                          "frame (killed, stopped or crashed, perhaps by one of its modules)",
                          discardedBy > 0 ? fmt::format(" (process {})", discardedBy) : std::string());
    return FolderState::Discarded;
}
} // namespace

namespace ShaderCacheFile
{
CachedRead::CachedRead(const std::filesystem::path& aFolder) : myFolder(aFolder)
{
    std::lock_guard lock(ourMarkerMutex);
    auto known = ourFolders.find(aFolder);
    if (known == ourFolders.end())
        known = ourFolders.emplace(aFolder, MarkFolder(aFolder, myDiscardReason, myWarnings)).first;
    myIsAllowed = known->second != FolderState::Discarded;
    if (myIsAllowed)
        ++ourReadsUnderWay;
    UpdateWatching();
}

CachedRead::~CachedRead()
{
    if (!myIsAllowed)
        return;
    std::lock_guard lock(ourMarkerMutex);
    if (ourReadsUnderWay > 0)
        --ourReadsUnderWay;
    UpdateWatching();
}

void CachedRead::Take(std::uint64_t aModuleKey)
{
    if (!myIsAllowed)
        return;
    std::lock_guard lock(ourMarkerMutex);
    std::shared_ptr<Guard>& guard = ourGuards[aModuleKey];
    if (!guard)
    {
        guard = std::make_shared<Guard>();
        guard->myFolder = myFolder;
        Hold(*guard);
    }
    else if (guard->myState == Guard::State::Dormant)
    {
        Hold(*guard);
    }
    UpdateWatching();
}

std::shared_ptr<ModuleGuard> GuardOf(std::uint64_t aModuleKey)
{
    std::lock_guard lock(ourMarkerMutex);
    const auto found = ourGuards.find(aModuleKey);
    if (found == ourGuards.end() || found->second->myState == Guard::State::Proven)
        return nullptr;
    return found->second;
}

void NoteDraw(ModuleGuard& aGuard, bool aIsCounted)
{
    auto& guard = static_cast<Guard&>(aGuard);
    std::lock_guard lock(ourMarkerMutex);
    const std::uint64_t frame = ourFrames.load(std::memory_order_relaxed);
    // A module drawn at every frame (an emitter without a living particle, a pass whose pixels are
    // all hidden) whose draws never ran it through its undrawn frames must not raise the mark at
    // the next of them, or it holds it for ever. Drawn after a whole UndrawnFrames frames without
    // a draw (a scene left and visited again, a debug view), or for the first time, it raises it.
    const bool isDrawnAnew = !guard.myLastDrawn || frame - *guard.myLastDrawn > ShaderCacheFile::UndrawnFrames;
    guard.myLastDrawn = frame;
    if (guard.myState == Guard::State::Dormant && isDrawnAnew)
        Hold(guard);
    if (guard.myState == Guard::State::Read)
        guard.Set(Guard::State::Drawn);
    if (guard.myState == Guard::State::Drawn)
    {
        if (aIsCounted)
            ++guard.myCountsPending;
        else
            guard.myIsUncounted = true;
    }
    // Still counted while dormant: a draw that runs it proves it, so that neither a read nor its GL
    // program raises the mark for it again.
    else if (guard.myState == Guard::State::Dormant && aIsCounted)
    {
        ++guard.myCountsPending;
    }
    UpdateWatching();
}

bool NoteRuns(ModuleGuard& aGuard, std::uint64_t aRuns)
{
    auto& guard = static_cast<Guard&>(aGuard);
    std::lock_guard lock(ourMarkerMutex);
    if (guard.myCountsPending > 0)
        --guard.myCountsPending;
    if (aRuns > 0 && guard.myState == Guard::State::Drawn)
        guard.myHasRun = true;
    // Its window closed while the GPU still counted a draw that ran it: proven all the same.
    else if (aRuns > 0 && guard.myState == Guard::State::Dormant)
        guard.Set(Guard::State::Proven);
    return guard.myHasRun || guard.myState == Guard::State::Proven;
}

void NoteLinked(ModuleGuard& aGuard)
{
    auto& guard = static_cast<Guard&>(aGuard);
    std::lock_guard lock(ourMarkerMutex);
    if (guard.myState == Guard::State::Dormant)
        Hold(guard);
    UpdateWatching();
}

void EndFrame(const std::function<void()>& aWaitForGpu)
{
    const std::uint64_t frames = ourFrames.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!ourIsWatching.load(std::memory_order_acquire))
        return;
    bool drewUncounted = false;
    {
        std::lock_guard lock(ourMarkerMutex);
        drewUncounted = std::any_of(ourHolding.begin(), ourHolding.end(), [](const Guard* aGuard) {
            return aGuard->myState == Guard::State::Drawn && aGuard->myIsUncounted;
        });
    }
    // Draws are noted on this thread only: what was drawn before the wait is what it proves. A
    // counted draw needs no wait: its count is there once the GPU has finished it.
    if (drewUncounted && aWaitForGpu)
        aWaitForGpu();
    std::lock_guard lock(ourMarkerMutex);
    for (Guard* guard : ourHolding)
    {
        if (guard->myState == Guard::State::Drawn)
        {
            if (guard->myHasRun || (guard->myIsUncounted && drewUncounted))
                guard->Set(Guard::State::Proven);
            else if (guard->myCountsPending == 0)
                guard->Set(Guard::State::Read); // drawn, never run: it waits on, its draws counted
        }
        // Drawn without a run is as good as not drawn: a module drawn at every frame whose counts are
        // never all in, and never above zero, has the same window.
        if ((guard->myState == Guard::State::Read || guard->myState == Guard::State::Drawn) &&
            frames - guard->myHoldingSince >= UndrawnFrames)
            guard->Set(Guard::State::Dormant);
    }
    std::erase_if(ourHolding, [](const Guard* aGuard) {
        return aGuard->myState != Guard::State::Read && aGuard->myState != Guard::State::Drawn;
    });
    if (ourHolding.empty() && ourReadsUnderWay == 0)
        LowerMarks();
    UpdateWatching();
}

void EndUse()
{
    std::lock_guard lock(ourMarkerMutex);
    LowerMarks();
    for (auto& [key, guard] : ourGuards)
        guard->Set(Guard::State::Proven);
    ourGuards.clear();
    ourHolding.clear();
    ourStuckMarks.clear();
    UpdateWatching();
}
} // namespace ShaderCacheFile
