#pragma once
// Per-category logging: callers format and queue, one worker thread writes.

#include <atomic>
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
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void Log(LogLevel aLevel, fmt::format_string<Args...> aFormat, Args&&... someArgs) const
    {
        if (!Passes(aLevel))
            return;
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
} // namespace Logger
