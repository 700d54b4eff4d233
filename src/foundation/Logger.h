#pragma once
// Per-category logging: callers queue, one worker thread formats and writes.

#include "foundation/LogArguments.h"
#include "foundation/LogRecordRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>
#include <stdexcept>

namespace Logger
{
enum class LogLevel : std::uint8_t
{
    Fatal = 1,
    Error = 2,
    Warning = 3,
    Log = 4,
    Verbose = 5,
};

struct LogCategoryBase
{
    // Takes the next id of the process-wide counter.
    LogCategoryBase(std::string aName, std::uint8_t aVerbosity);
    // The program's own categories carry fixed ids (see LogCategories.h); the counter for any
    // other category starts after them.
    LogCategoryBase(std::string aName, std::uint8_t aVerbosity, std::uint32_t aFixedId);
    virtual ~LogCategoryBase() = default;

    LogCategoryBase(const LogCategoryBase&) = delete;
    LogCategoryBase& operator=(const LogCategoryBase&) = delete;

    bool Passes(LogLevel aLevel) const
    {
        return myVerbosity.load(std::memory_order_relaxed) >= static_cast<std::uint8_t>(aLevel);
    }

    // Queues the text as it stands.
    void Log(LogLevel aLevel, const char* aMessage) const;
    void Log(LogLevel aLevel, const std::string& aMessage) const { Log(aLevel, aMessage.c_str()); }

    // "{}" formatting. A literal format is checked against its arguments at compile time; nothing
    // is formatted when the level is dropped.
    // Numbers and texts are copied into the thread's queue and formatted by the writer; other
    // argument types are formatted here.
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void Log(LogLevel aLevel, fmt::format_string<Args...> aFormat, Args&&... someArgs) const
    {
        if (!Passes(aLevel))
            return;
        if constexpr (Detail::AreAllStored<Args...>)
        {
            if ((Detail::Stored<Args>::CanStore(someArgs) && ...))
            {
                if (!PassesCategoryFilter(*this))
                    return;
                const auto format = static_cast<fmt::string_view>(aFormat);
                const std::size_t argumentBytes = (Detail::Stored<Args>::Size(someArgs) + ...);
                if (std::byte* cursor = BeginDeferredRecord(*this, aLevel, {format.data(), format.size()},
                                                            argumentBytes, &Detail::FormatStored<Args...>))
                {
                    ((cursor = Detail::Stored<Args>::Store(cursor, someArgs)), ...);
                    EndRecord(aLevel);
                    return;
                }
            }
        }
        Queue(aLevel, fmt::vformat(static_cast<fmt::string_view>(aFormat), fmt::make_format_args(someArgs...)));
    }

    // For a format that is only known at run time (read from data). A format that does not match
    // its arguments logs the raw format text instead of throwing into the caller.
    template <typename... Args>
    void LogRuntime(LogLevel aLevel, std::string_view aFormat, Args&&... someArgs) const
    {
        if (!Passes(aLevel))
            return;
        std::string text;
        try
        {
            text = fmt::vformat(aFormat, fmt::make_format_args(someArgs...));
        }
        catch (const std::runtime_error&) // fmt::format_error
        {
            text.assign(aFormat);
        }
        Queue(aLevel, std::move(text));
    }

    std::string myName;
    // Atomic: a test or a debug tool may change it while other threads log.
    std::atomic<std::uint8_t> myVerbosity;
    std::uint32_t myId;

private:
    void Queue(LogLevel aLevel, std::string aText) const;
    // The lock-free half of the log manager's category filter.
    static bool PassesCategoryFilter(const LogCategoryBase& aCategory);
    // Room in this thread's queue for a record of aFormat and anArgumentBytes of stored
    // arguments, its place in the order taken; the arguments go at the returned cursor. Null when
    // the record is too large for the queue (the caller formats it instead).
    static std::byte* BeginDeferredRecord(const LogCategoryBase& aCategory, LogLevel aLevel, std::string_view aFormat,
                                          std::size_t anArgumentBytes, LogFormatFunction aFormatFunction);
    // Hands the record to the writer; a fatal line waits until it and all before it are written.
    static void EndRecord(LogLevel aLevel);
};

template <std::uint8_t N>
struct LogCategory : LogCategoryBase
{
    explicit LogCategory(std::string aName) : LogCategoryBase(std::move(aName), N) {}
    LogCategory(std::string aName, std::uint32_t aFixedId) : LogCategoryBase(std::move(aName), N, aFixedId) {}
};

// Removes control characters (escape sequences included) from a line's text, so a file's content
// can neither drive the terminal nor forge a log line: C0 controls, DEL and the UTF-8-encoded C1
// controls (U+0080-U+009F). Other UTF-8 characters and tabs are kept; a newline becomes a space.
std::string SanitizeForTerminal(std::string_view aText);
// The same, appended to anOut.
void AppendSanitizedForTerminal(std::string& anOut, std::string_view aText);
} // namespace Logger
