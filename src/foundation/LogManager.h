#pragma once
// The process-wide log: each logging thread's queue of records and the one thread that formats
// and writes them, in the order the calls were made.

#include "foundation/LogRecordRing.h"
#include "foundation/Logger.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace Logger
{
class LogManager
{
public:
    static LogManager& Get();

    bool PassesFilter(const LogCategoryBase& aCategory);
    // Queues a finished text.
    void Enqueue(const LogCategoryBase& aCategory, LogLevel aLevel, std::string aText);
    // See LogCategoryBase: a record whose arguments the writer formats.
    std::byte* BeginDeferred(const LogCategoryBase& aCategory, LogLevel aLevel, std::string_view aFormat,
                             std::size_t anArgumentBytes, LogFormatFunction aFormatFunction);
    void EndRecord(LogLevel aLevel);

    // Blocks until every line queued before the call is written and flushed.
    void Flush();

    // How often a logging thread found its queue full and waited for the writer.
    std::uint64_t GetFullQueueWaits() const { return myFullQueueWaits.load(std::memory_order_relaxed); }

    const std::filesystem::path& GetLogFilePath() const { return myLogFilePath; }

    // The whole line as it is written to the file (no colours).
    static std::string FormatLine(const std::string& aTime, const LogCategoryBase& aCategory, LogLevel aLevel,
                                  const std::string& aText);
    static std::string GetTimeString(bool aIncludeDate);
    static std::filesystem::path LogFilePathForExecutable(const std::filesystem::path& anExecutable);
    // Before the log starts (the first Get): write it to aPath instead of the executable's file,
    // e.g. "/dev/null" for programs whose lines are only load (benchmarks). False, changing
    // nothing, once it has started.
    static bool SetFilePathBeforeStart(const std::filesystem::path& aPath);
    // Before the log starts: whether its lines also go to standard error (they do unless told
    // otherwise). Benchmarks turn it off, so a run does not print millions of lines. False,
    // changing nothing, once it has started.
    static bool SetConsoleBeforeStart(bool anEnabled);

    ~LogManager();

private:
    LogManager();
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    LogRecordRing& ThreadRing();
    // Room for a record, waiting (and counting the wait) while the ring is full; its sequence
    // number is taken once the room is there.
    LogRecordHeader* Reserve(LogRecordRing& aRing, std::size_t aSize, const LogCategoryBase& aCategory,
                             LogLevel aLevel);
    void Publish(LogRecordRing& aRing, LogLevel aLevel);
    // Wakes the writer if it is in one of the given states; one caller does it per wait.
    void WakeWriterIf(bool aWhenNapping);
    void WakeWriter();
    // The writer's wait between looks: a nap while lines keep coming, then a sleep until woken.
    void WriterWait(bool aSleep);

    void WorkerLoop();
    // Moves the records ready in sequence order into the batch; false when none was ready.
    // aMoreReady: the batch stopped at its size, not for want of lines.
    bool CollectBatch(bool& aMoreReady);
    void AppendLine(const LogCategoryBase& aCategory, LogLevel aLevel, const std::string& aText);
    static void AppendLine(std::string& anOut, std::string_view aTime, const LogCategoryBase& aCategory,
                           LogLevel aLevel, std::string_view aText);
    void WriteBatch();
    const std::string& CurrentTime();

    struct CategoryIdHash
    {
        std::size_t operator()(const LogCategoryBase* aCategory) const { return aCategory->myId; }
    };
    struct CategoryIdEqual
    {
        bool operator()(const LogCategoryBase* a, const LogCategoryBase* b) const { return a->myId == b->myId; }
    };

    std::ofstream myLogFile;
    std::mutex myMutex;
    // An allow-list: empty means every category passes. Nothing fills it yet; callers look at
    // the flag without the lock.
    std::unordered_set<const LogCategoryBase*, CategoryIdHash, CategoryIdEqual> myCategoryFilter;
    std::condition_variable myCondition;
    std::condition_variable myWrittenCondition;
    std::filesystem::path myLogFilePath;

    // Every thread's ring; guarded by myMutex, the version tells the writer to look again.
    std::vector<std::shared_ptr<LogRecordRing>> myRings;
    std::atomic<std::uint64_t> myRingsVersion{0};

    // Every field a caller touches on each call sits on a line the writer does not write while
    // lines flow: a writer that shared one with a logging thread on another core cost each call
    // a cache-line transfer.
    alignas(64) std::atomic<std::uint64_t> mySequence{0}; // records ever begun
    enum class WriterState : std::uint8_t
    {
        Awake,
        Napping,  // lines came lately: it looks again soon by itself
        Sleeping, // idle: the first line after this wakes it
        Waking,   // a caller has woken it
    };
    // Changed by the writer only when it naps, sleeps or wakes.
    alignas(64) std::atomic<WriterState> myWriterState{WriterState::Awake};
    std::atomic<bool> myHasCategoryFilter{false};
    std::atomic<std::uint64_t> myFullQueueWaits{0};
    std::atomic<bool> myIsRunning{false};
    bool myUseColours = false;
    bool myUseConsole = true;

    alignas(64) bool myWakeRequested = false; // guarded by myMutex
    std::uint64_t myWrittenCount = 0;         // lines ever written; guarded by myMutex
    bool myFileReady = false;                 // the worker has opened the file and written the banner

    // The writer's own state.
    int myIdleNaps = 0;
    std::vector<std::shared_ptr<LogRecordRing>> myWriterRings;
    std::uint64_t myWriterRingsVersion = ~std::uint64_t{0};
    std::uint64_t myNextSequence = 0;
    std::string myConsoleBatch;
    std::string myFileBatch;
    std::string myText;
    std::string myTime;
    std::time_t myTimeSecond = -1;
    bool myTimeChecked = false;

    std::thread myThread;
};
} // namespace Logger
