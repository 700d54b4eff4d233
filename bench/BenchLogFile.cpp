// Linked into every benchmark program: their log lines are load, not records, so they go to
// /dev/null instead of a file in the working folder (the log benchmarks alone wrote gigabytes),
// and not to the terminal either (millions of lines a run).

#include "foundation/LogManager.h"

namespace
{
const bool ourLogDiscarded =
    Logger::LogManager::SetFilePathBeforeStart("/dev/null") && Logger::LogManager::SetConsoleBeforeStart(false);
} // namespace
