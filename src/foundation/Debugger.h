#pragma once
// Whether a debugger is attached, from the kernel's view of the process (Linux has no
// IsDebuggerPresent): a non-zero "TracerPid" in /proc/self/status.

#include <istream>

namespace CommonUtilities
{
bool IsDebuggerPresent();
// Tests decide what IsDebuggerPresent answers; null goes back to asking the kernel.
using DebuggerProbe = bool (*)();
void SetDebuggerProbe(DebuggerProbe aProbe);
// The same test on the text of a status file; false when the line is missing or unreadable.
bool IsDebuggerPresent(std::istream& aStatus);
// Raises SIGTRAP only when a debugger is attached, so an untraced process is never killed by it.
void BreakIntoDebuggerIfPresent();
} // namespace CommonUtilities
