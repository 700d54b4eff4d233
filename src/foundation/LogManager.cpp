#include "foundation/LogManager.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>
#include <iostream>
#include <system_error>

namespace Logger
{
namespace
{
constexpr const char* kNeutral = "\x1b[0m";

struct LevelStyle
{
    const char* myTag;
    const char* myTagColour;  // ANSI form of the console attributes of each level
    const char* myLineColour;
};

const LevelStyle* StyleOf(LogLevel aLevel)
{
    static const std::array<LevelStyle, 5> styles = {{
        {"[  FATAL  ]", "\x1b[97;101m", "\x1b[97;41m"}, // bright white on bright red / on red
        {"[  ERROR  ]", "\x1b[30;41m", "\x1b[0;91m"},   // black on red / bright red
        {"[ WARNING ]", "\x1b[30;43m", "\x1b[0;93m"},   // black on yellow / bright yellow
        {"[   LOG   ]", "\x1b[30;47m", "\x1b[0;97m"},   // black on grey / bright white
        {"[ VERBOSE ]", "\x1b[30;47m", "\x1b[0;37m"},   // black on grey / grey
    }};
    const auto index = static_cast<int>(aLevel);
    if (index < 1 || index > 5)
        return nullptr;
    return &styles[static_cast<std::size_t>(index - 1)];
}

std::filesystem::path ExecutablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("Vimo") : path;
}
} // namespace

LogManager& LogManager::Get()
{
    static LogManager manager;
    return manager;
}

LogManager::LogManager()
{
    myUseColours = isatty(STDERR_FILENO) == 1;
    // Known before the worker starts, so readers of the path never race the worker.
    myLogFilePath = LogFilePathForExecutable(ExecutablePath());
    myIsRunning = true;
    myThread = std::thread(&LogManager::WorkerLoop, this);
}

LogManager::~LogManager()
{
    {
        std::lock_guard lock(myMutex);
        myIsRunning = false;
    }
    myCondition.notify_all();
    if (myThread.joinable())
        myThread.join();
}

bool LogManager::PassesFilter(const LogCategoryBase& aCategory)
{
    std::lock_guard lock(myMutex);
    return myCategoryFilter.empty() || myCategoryFilter.contains(&aCategory);
}

void LogManager::Enqueue(const LogCategoryBase& aCategory, LogLevel aLevel, std::string aText)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(myMutex);
        wasEmpty = myQueue.empty();
        myQueue.push_back({&aCategory, std::move(aText), aLevel});
        ++myQueuedCount;
    }
    // The worker only sleeps on an empty queue, so only the first line of a burst must wake it.
    if (wasEmpty)
        myCondition.notify_one();
}

void LogManager::Flush()
{
    std::unique_lock lock(myMutex);
    const std::uint64_t target = myQueuedCount;
    myWrittenCondition.wait(lock, [&] { return myFileReady && myWrittenCount >= target; });
}

std::filesystem::path LogManager::LogFilePathForExecutable(const std::filesystem::path& anExecutable)
{
    return std::filesystem::path(anExecutable.stem().string() + ".log");
}

std::string LogManager::GetTimeString(bool aIncludeDate)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[20] = {};
    std::strftime(buffer, sizeof(buffer), aIncludeDate ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S", &local);
    return buffer;
}

std::string LogManager::FormatLine(const std::string& aTime, const LogCategoryBase& aCategory, LogLevel aLevel,
                                   const std::string& aText)
{
    std::string line;
    line.reserve(aTime.size() + aCategory.myName.size() + aText.size() + 24);
    line += '[';
    line += aTime;
    line += "] ";
    if (const LevelStyle* style = StyleOf(aLevel))
        line += style->myTag;
    line += " [";
    line += aCategory.myName;
    line += "] ";
    line += SanitizeForTerminal(aText);
    return line;
}

void LogManager::WorkerLoop()
{
    myLogFile.open(myLogFilePath, std::ios::out | std::ios::app);

    const std::string stars(100, '*');
    myLogFile << stars << '\n' << "Logging has started at " << GetTimeString(true) << "." << '\n' << stars << '\n';
    myLogFile.flush();
    {
        std::lock_guard lock(myMutex);
        myFileReady = true;
    }
    myWrittenCondition.notify_all();

    std::deque<LogEntry> batch;
    for (;;)
    {
        {
            std::unique_lock lock(myMutex);
            myCondition.wait(lock, [&] { return !myIsRunning || !myQueue.empty(); });
            // Stopping still drains: every line queued before the stop is written.
            if (!myIsRunning && myQueue.empty())
                break;
            batch.swap(myQueue);
        }
        const std::size_t count = batch.size();
        for (LogEntry& entry : batch)
            WriteLine(*entry.myCategory, entry.myLevel, entry.myText);
        batch.clear();
        {
            std::lock_guard lock(myMutex);
            myWrittenCount += count;
        }
        myWrittenCondition.notify_all();
    }
    myLogFile.flush();
    myWrittenCondition.notify_all();
}

void LogManager::WriteLine(const LogCategoryBase& aCategory, LogLevel aLevel, const std::string& aText)
{
    const std::string time = GetTimeString(false);
    const std::string line = FormatLine(time, aCategory, aLevel, aText);

    if (myUseColours)
    {
        const LevelStyle* style = StyleOf(aLevel);
        std::string coloured;
        coloured.reserve(line.size() + 32);
        coloured += kNeutral;
        coloured += '[';
        coloured += time;
        coloured += "] ";
        if (style)
        {
            coloured += style->myTagColour;
            coloured += style->myTag;
            coloured += style->myLineColour;
        }
        coloured.append(line, time.size() + 3 + (style ? 11 : 0), std::string::npos);
        coloured += kNeutral;
        std::cerr << coloured << '\n';
    }
    else
    {
        std::cerr << line << '\n';
    }
    std::cerr.flush();
    myLogFile << line << '\n';
    myLogFile.flush();
}
} // namespace Logger
