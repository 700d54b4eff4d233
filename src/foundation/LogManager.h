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
    void WakeWriter();

    void WorkerLoop();
    // Moves the records ready in sequence order into the batch; false when none was ready.
    bool CollectBatch();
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
    std::atomic<bool> myHasCategoryFilter{false};
    std::condition_variable myCondition;
    std::condition_variable myWrittenCondition;
    std::filesystem::path myLogFilePath;

    // Every thread's ring; guarded by myMutex, the version tells the writer to look again.
    std::vector<std::shared_ptr<LogRecordRing>> myRings;
    std::atomic<std::uint64_t> myRingsVersion{0};

    alignas(64) std::atomic<std::uint64_t> mySequence{0}; // records ever begun
    alignas(64) std::atomic<bool> myWriterSleeps{false};
    std::atomic<std::uint64_t> myFullQueueWaits{0};
    bool myWakeRequested = false;     // guarded by myMutex
    std::uint64_t myWrittenCount = 0; // lines ever written; guarded by myMutex
    bool myFileReady = false;         // the worker has opened the file and written the banner
    bool myUseColours = false;
    std::atomic<bool> myIsRunning{false};

    // The writer's own state.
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
