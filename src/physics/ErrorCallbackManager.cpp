/*
 * Formats each report as one error line. The code argument is ignored, and a null file or message
 * prints as empty.
 */
#include "physics/ErrorCallbackManager.h"

#include "foundation/Debugger.h"
#include "foundation/PhysicsLogCategories.h"

void ErrorCallbackManager::reportError(int /*aCode*/, const char* aMessage, const char* aFile, int aLine)
{
    if (LogPhysicsEngine.Passes(Logger::LogLevel::Error))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ ErrorCallbackManager.cpp->ErrorCallbackManager ] {}[l:{}] -> {}", aFile ? aFile : "",
                             aLine, aMessage ? aMessage : "");
    }
    // The debugger break happens on every report, even one the log level filters out.
    CommonUtilities::BreakIntoDebuggerIfPresent();
}
