/*
 * Answers whether a debugger is attached: a probe set by tests wins, otherwise the process's
 * kernel status file is read and its TracerPid line judged. The break helper asks this first and
 * raises SIGTRAP only when the answer is true.
 */
#include "foundation/Debugger.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <string>

namespace CommonUtilities
{
namespace
{
std::atomic<DebuggerProbe> globalDebuggerProbe{nullptr};
} // namespace

void SetDebuggerProbe(DebuggerProbe aProbe)
{
    globalDebuggerProbe.store(aProbe);
}

bool IsDebuggerPresent()
{
    if (const DebuggerProbe probe = globalDebuggerProbe.load())
        return probe();
    std::ifstream status("/proc/self/status");
    return status && IsDebuggerPresent(status);
}

bool IsDebuggerPresent(std::istream& aStatus)
{
    static constexpr std::string_view key = "TracerPid:";
    std::string line;
    while (std::getline(aStatus, line))
    {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        // Skips blanks after the key: "TracerPid:\t1234" lands on '1' (true), "TracerPid:\t0" on
        // '0' (false).
        const std::size_t digit = line.find_first_not_of(" \t", key.size());
        if (digit == std::string::npos)
            return false;
        // Any pid other than 0 is a tracer; a malformed value is treated as none.
        return line[digit] >= '1' && line[digit] <= '9';
    }
    return false;
}

void BreakIntoDebuggerIfPresent()
{
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
}
} // namespace CommonUtilities
