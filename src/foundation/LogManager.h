#pragma once
// The process-wide queue of log lines and the one thread that writes them.

#include "foundation/Logger.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

namespace Logger
{
struct LogEntry
{
    const LogCategoryBase* myCategory = nullptr;
    std::string myText;
    LogLevel myLevel = LogLevel::Log;
};

class LogManager
{
public:
    static LogManager& Get();

    bool PassesFilter(const LogCategoryBase& aCategory);
    void Enqueue(const LogCategoryBase& aCategory, LogLevel aLevel, std::string aText);

    // Blocks until every line queued before the call is written and flushed.
    void Flush();

    const std::filesystem::path& GetLogFilePath() const { return myLogFilePath; }

    // The whole line as it is written to the file (no colours).
    static std::string FormatLine(const std::string& aTime, const LogCategoryBase& aCategory, LogLevel aLevel,
                                  const std::string& aText);
    static std::string GetTimeString(bool aIncludeDate);
    static std::filesystem::path LogFilePathForExecutable(const std::filesystem::path& anExecutable);

    ~LogManager();

private:
    LogManager();
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    void WorkerLoop();
    void WriteLine(const LogCategoryBase& aCategory, LogLevel aLevel, const std::string& aText);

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
    // An allow-list: empty means every category passes. Nothing fills it yet.
    std::unordered_set<const LogCategoryBase*, CategoryIdHash, CategoryIdEqual> myCategoryFilter;
    std::condition_variable myCondition;
    std::condition_variable myWrittenCondition;
    std::filesystem::path myLogFilePath;
    std::deque<LogEntry> myQueue;
    std::uint64_t myQueuedCount = 0;  // lines ever queued
    std::uint64_t myWrittenCount = 0; // lines ever written
    bool myUseColours = false;
    bool myFileReady = false; // the worker has opened the file and written the banner
    std::atomic<bool> myIsRunning{false};
    std::thread myThread;
};
} // namespace Logger
