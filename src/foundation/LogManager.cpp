#include "foundation/LogManager.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

namespace Logger
{
namespace
{
constexpr const char* kNeutral = "\x1b[0m";

struct LevelStyle
{
    const char* myTag;
    const char* myTagColour; // ANSI form of the console attributes of each level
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

// Made on first use: a program's static initialisers may choose the file before this file's own
// statics exist.
struct FileChoice
{
    std::mutex myMutex;
    std::filesystem::path myPath; // empty: the executable's
    bool myUseConsole = true;
    bool myHasStarted = false;
};

FileChoice& TheFileChoice()
{
    static FileChoice choice;
    return choice;
}
} // namespace

bool LogManager::SetFilePathBeforeStart(const std::filesystem::path& aPath)
{
    FileChoice& choice = TheFileChoice();
    std::lock_guard lock(choice.myMutex);
    if (choice.myHasStarted)
        return false;
    choice.myPath = aPath;
    return true;
}

bool LogManager::SetConsoleBeforeStart(bool anEnabled)
{
    FileChoice& choice = TheFileChoice();
    std::lock_guard lock(choice.myMutex);
    if (choice.myHasStarted)
        return false;
    choice.myUseConsole = anEnabled;
    return true;
}

LogManager& LogManager::Get()
{
    static LogManager manager;
    return manager;
}

LogManager::LogManager()
{
    // Known before the worker starts, so readers of the path never race the worker.
    {
        FileChoice& choice = TheFileChoice();
        std::lock_guard lock(choice.myMutex);
        choice.myHasStarted = true;
        myLogFilePath = choice.myPath.empty() ? LogFilePathForExecutable(ExecutablePath()) : choice.myPath;
        myUseConsole = choice.myUseConsole;
    }
    myUseColours = myUseConsole && isatty(STDERR_FILENO) == 1;
    myIsRunning = true;
    myThread = std::thread(&LogManager::WorkerLoop, this);
}

LogManager::~LogManager()
{
    {
        std::lock_guard lock(myMutex);
        myIsRunning = false;
        myWakeRequested = true;
    }
    myCondition.notify_all();
    if (myThread.joinable())
        myThread.join();
}

bool LogManager::PassesFilter(const LogCategoryBase& aCategory)
{
    if (!myHasCategoryFilter.load(std::memory_order_acquire))
        return true;
    std::lock_guard lock(myMutex);
    return myCategoryFilter.empty() || myCategoryFilter.contains(&aCategory);
}

LogRecordRing& LogManager::ThreadRing()
{
    // The ring outlives its thread until the writer has emptied it.
    struct Holder
    {
        std::shared_ptr<LogRecordRing> myRing;
        ~Holder()
        {
            if (myRing)
                myRing->MarkOrphaned();
        }
    };
    thread_local Holder holder;
    if (!holder.myRing)
    {
        holder.myRing = std::make_shared<LogRecordRing>();
        std::lock_guard lock(myMutex);
        myRings.push_back(holder.myRing);
        myRingsVersion.fetch_add(1, std::memory_order_release);
    }
    return *holder.myRing;
}

LogRecordHeader* LogManager::Reserve(LogRecordRing& aRing, std::size_t aSize, const LogCategoryBase& aCategory,
                                     LogLevel aLevel)
{
    LogRecordHeader* header = aRing.Reserve(aSize);
    if (!header)
    {
        // Full: the writer is behind. Wait for it rather than lose the line.
        myFullQueueWaits.fetch_add(1, std::memory_order_relaxed);
        for (int attempt = 0; !header; ++attempt)
        {
            WakeWriterIf(true);
            if (attempt < 4096)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            header = aRing.Reserve(aSize);
        }
    }
    header->myCategory = &aCategory;
    header->myLevel = aLevel;
    header->mySequence = mySequence.fetch_add(1, std::memory_order_seq_cst);
    // A burst that would fill the ring before the writer's nap ends calls it now.
    if (aRing.IsFilling())
        WakeWriterIf(true);
    return header;
}

void LogManager::Publish(LogRecordRing& aRing, LogLevel aLevel)
{
    aRing.Publish();
    // The sequence number was taken with a full barrier, so either the writer sees it before it
    // sleeps or this sees that it sleeps. A napping writer comes by itself.
    WakeWriterIf(false);
    // A fatal line is out, with everything before it, before the caller goes on.
    if (aLevel == LogLevel::Fatal)
        Flush();
}

void LogManager::WakeWriterIf(bool aWhenNapping)
{
    WriterState state = myWriterState.load(std::memory_order_seq_cst);
    if (state != WriterState::Sleeping && !(aWhenNapping && state == WriterState::Napping))
        return;
    // Only the caller that makes the change wakes it: the others see Waking.
    if (myWriterState.compare_exchange_strong(state, WriterState::Waking, std::memory_order_seq_cst))
        WakeWriter();
}

void LogManager::WakeWriter()
{
    {
        std::lock_guard lock(myMutex);
        myWakeRequested = true;
    }
    myCondition.notify_one();
}

void LogManager::Enqueue(const LogCategoryBase& aCategory, LogLevel aLevel, std::string aText)
{
    LogRecordRing& ring = ThreadRing();
    const std::size_t textSize = LogRecordRing::RecordSize(aText.size());
    if (textSize <= LogRecordRing::LargestRecord)
    {
        LogRecordHeader* header = Reserve(ring, textSize, aCategory, aLevel);
        header->myKind = LogRecordKind::Text;
        header->myTextSize = static_cast<std::uint32_t>(aText.size());
        std::memcpy(header->Payload(), aText.data(), aText.size());
    }
    else
    {
        auto text = std::make_unique<std::string>(std::move(aText));
        LogRecordHeader* header = Reserve(ring, LogRecordRing::RecordSize(sizeof(std::string*)), aCategory, aLevel);
        header->myKind = LogRecordKind::HeapText;
        std::string* owned = text.release();
        std::memcpy(header->Payload(), &owned, sizeof(owned));
    }
    Publish(ring, aLevel);
}

std::byte* LogManager::BeginDeferred(const LogCategoryBase& aCategory, LogLevel aLevel, std::string_view aFormat,
                                     std::size_t anArgumentBytes, LogFormatFunction aFormatFunction)
{
    const std::size_t size = LogRecordRing::RecordSize(aFormat.size() + anArgumentBytes);
    if (size > LogRecordRing::LargestRecord)
        return nullptr;
    LogRecordHeader* header = Reserve(ThreadRing(), size, aCategory, aLevel);
    header->myKind = LogRecordKind::Deferred;
    header->myFormat = aFormatFunction;
    header->myFormatSize = static_cast<std::uint32_t>(aFormat.size());
    header->myTextSize = static_cast<std::uint32_t>(anArgumentBytes);
    std::memcpy(header->Payload(), aFormat.data(), aFormat.size());
    return header->Payload() + aFormat.size();
}

void LogManager::EndRecord(LogLevel aLevel)
{
    Publish(ThreadRing(), aLevel);
}

void LogManager::Flush()
{
    const std::uint64_t target = mySequence.load(std::memory_order_seq_cst);
    std::unique_lock lock(myMutex);
    myWakeRequested = true;
    myCondition.notify_one();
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
    AppendLine(line, aTime, aCategory, aLevel, aText);
    return line;
}

void LogManager::AppendLine(std::string& anOut, std::string_view aTime, const LogCategoryBase& aCategory,
                            LogLevel aLevel, std::string_view aText)
{
    anOut += '[';
    anOut += aTime;
    anOut += "] ";
    if (const LevelStyle* style = StyleOf(aLevel))
        anOut += style->myTag;
    anOut += " [";
    anOut += aCategory.myName;
    anOut += "] ";
    AppendSanitizedForTerminal(anOut, aText);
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

    // The writer does not chase the callers line by line: on another core that made it read each
    // record and index as they were written, and made the callers wake it again and again. It
    // takes what is there, naps, and takes the next batch; after a while with nothing it sleeps
    // until a caller wakes it.
    for (;;)
    {
        bool moreReady = false;
        const std::uint64_t first = myNextSequence;
        if (CollectBatch(moreReady))
        {
            WriteBatch();
            {
                std::lock_guard lock(myMutex);
                myWrittenCount = myNextSequence;
            }
            myWrittenCondition.notify_all();
            myIdleNaps = 0;
            // A long batch: lines are coming faster than a nap's worth, look again at once.
            constexpr std::uint64_t BusyBatch = 256;
            if (moreReady || myNextSequence - first >= BusyBatch)
                continue;
        }
        // A line whose number is taken is being copied in, or sits in a ring not seen yet.
        const bool pending = mySequence.load(std::memory_order_seq_cst) > myNextSequence;
        if (!myIsRunning.load())
        {
            // Stopping still drains: every line begun before the stop is written.
            if (!pending)
                break;
            std::this_thread::yield();
            continue;
        }
        constexpr int NapsBeforeSleep = 100;
        WriterWait(!pending && ++myIdleNaps > NapsBeforeSleep);
    }
    myLogFile.flush();
    myWrittenCondition.notify_all();
}

void LogManager::WriterWait(bool aSleep)
{
    constexpr auto Nap = std::chrono::milliseconds(1);
    if (aSleep)
    {
        myWriterState.store(WriterState::Sleeping, std::memory_order_seq_cst);
        std::unique_lock lock(myMutex);
        if (!myWakeRequested && myIsRunning && mySequence.load(std::memory_order_seq_cst) == myNextSequence)
            myCondition.wait(lock, [&] { return myWakeRequested || !myIsRunning; });
        myWakeRequested = false;
        myIdleNaps = 0;
    }
    else
    {
        myWriterState.store(WriterState::Napping, std::memory_order_seq_cst);
        std::unique_lock lock(myMutex);
        if (!myWakeRequested && myIsRunning)
            myCondition.wait_for(lock, Nap, [&] { return myWakeRequested || !myIsRunning; });
        myWakeRequested = false;
    }
    myWriterState.store(WriterState::Awake, std::memory_order_seq_cst);
}

bool LogManager::CollectBatch(bool& aMoreReady)
{
    constexpr std::size_t MostLines = 4096;
    constexpr std::size_t MostBytes = std::size_t{1} << 20;
    if (myRingsVersion.load(std::memory_order_acquire) != myWriterRingsVersion)
    {
        std::lock_guard lock(myMutex);
        // Rings of ended threads go once they are empty: nothing more can arrive in them.
        std::erase_if(
            myRings, [](const std::shared_ptr<LogRecordRing>& aRing) { return aRing->IsOrphaned() && !aRing->Peek(); });
        myWriterRings = myRings;
        myWriterRingsVersion = myRingsVersion.load(std::memory_order_acquire);
    }

    // One look at the clock per batch: its lines are written within the same moment.
    myTimeChecked = false;
    std::size_t lines = 0;
    std::size_t last = 0;
    aMoreReady = false;
    while (true)
    {
        if (lines >= MostLines || myFileBatch.size() >= MostBytes)
        {
            aMoreReady = true;
            break;
        }
        // Lines come in runs from one thread: the ring of the last line is looked at first.
        const LogRecordHeader* record = nullptr;
        std::size_t from = 0;
        if (last < myWriterRings.size())
        {
            const LogRecordHeader* head = myWriterRings[last]->Peek();
            if (head && head->mySequence == myNextSequence)
            {
                record = head;
                from = last;
            }
        }
        for (std::size_t i = 0; !record && i < myWriterRings.size(); ++i)
        {
            const LogRecordHeader* head = myWriterRings[i]->Peek();
            if (head && head->mySequence == myNextSequence)
            {
                record = head;
                from = i;
            }
        }
        if (!record)
            break;

        myText.clear();
        switch (record->myKind)
        {
        case LogRecordKind::Deferred: {
            const auto* format = reinterpret_cast<const char*>(record->Payload());
            record->myFormat(myText, std::string_view(format, record->myFormatSize),
                             record->Payload() + record->myFormatSize);
            break;
        }
        case LogRecordKind::Text:
            myText.assign(reinterpret_cast<const char*>(record->Payload()), record->myTextSize);
            break;
        case LogRecordKind::HeapText: {
            std::string* owned = nullptr;
            std::memcpy(&owned, record->Payload(), sizeof(owned));
            myText.swap(*owned);
            delete owned;
            break;
        }
        case LogRecordKind::Padding:
            break;
        }
        AppendLine(*record->myCategory, record->myLevel, myText);
        myWriterRings[from]->Pop();
        ++myNextSequence;
        ++lines;
        if (lines % 64 == 0)
            myWriterRings[from]->Release();
        if (from != last && last < myWriterRings.size())
            myWriterRings[last]->Release();
        last = from;
    }
    if (last < myWriterRings.size())
        myWriterRings[last]->Release();
    // Idle: let the rings of ended threads go on the next look.
    if (lines == 0)
    {
        for (const std::shared_ptr<LogRecordRing>& ring : myWriterRings)
        {
            if (ring->IsOrphaned())
            {
                myRingsVersion.fetch_add(1, std::memory_order_release);
                break;
            }
        }
    }
    return lines > 0;
}

const std::string& LogManager::CurrentTime()
{
    if (myTimeChecked)
        return myTime;
    myTimeChecked = true;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (now != myTimeSecond)
    {
        myTimeSecond = now;
        myTime = GetTimeString(false);
    }
    return myTime;
}

void LogManager::AppendLine(const LogCategoryBase& aCategory, LogLevel aLevel, const std::string& aText)
{
    const std::string& time = CurrentTime();
    const std::size_t start = myFileBatch.size();
    AppendLine(myFileBatch, time, aCategory, aLevel, aText);
    myFileBatch += '\n';
    if (!myUseColours)
        return; // the console gets the file's bytes

    // The same line with the level's colours around the tag and the text.
    const std::string_view line(myFileBatch.data() + start, myFileBatch.size() - start - 1);
    const LevelStyle* style = StyleOf(aLevel);
    myConsoleBatch += kNeutral;
    myConsoleBatch += '[';
    myConsoleBatch += time;
    myConsoleBatch += "] ";
    if (style)
    {
        myConsoleBatch += style->myTagColour;
        myConsoleBatch += style->myTag;
        myConsoleBatch += style->myLineColour;
    }
    myConsoleBatch += line.substr(time.size() + 3 + (style ? 11 : 0));
    myConsoleBatch += kNeutral;
    myConsoleBatch += '\n';
}

void LogManager::WriteBatch()
{
    // One write for the console and one flush of the file per batch.
    const std::string& console = myUseColours ? myConsoleBatch : myFileBatch;
    std::size_t written = myUseConsole ? 0 : console.size();
    while (written < console.size())
    {
        const ssize_t result = ::write(STDERR_FILENO, console.data() + written, console.size() - written);
        if (result > 0)
            written += static_cast<std::size_t>(result);
        else if (result < 0 && errno == EINTR)
            continue;
        else
            break; // standard error is gone; the file still gets the lines
    }
    myLogFile.write(myFileBatch.data(), static_cast<std::streamsize>(myFileBatch.size()));
    myLogFile.flush();
    myConsoleBatch.clear();
    myFileBatch.clear();
}
} // namespace Logger
