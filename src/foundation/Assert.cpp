#include "foundation/Assert.h"

#include "foundation/Debugger.h"
#include "foundation/FoundationLogCategories.h"
#include "foundation/LogManager.h"

#include <cstdlib>

namespace CommonUtilities
{
void AssertFailed(const char* aCondition, const char* aSentence, const char* aFile, int aLine)
{
    LogMain.Log(Logger::LogLevel::Fatal, "Assertion failed: {} ({}) at {}:{}", aSentence, aCondition, aFile, aLine);
    // The line must reach the terminal and the log file before the process goes.
    Logger::LogManager::Get().Flush();
    BreakIntoDebuggerIfPresent();
    std::abort();
}
} // namespace CommonUtilities
