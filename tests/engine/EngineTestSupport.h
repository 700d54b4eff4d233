#pragma once
// Shared helpers of the engine tests: an SDL session on the offscreen driver, log capture, a
// temporary folder, and synthetic SDL events (support/SdlEvents.h).

#include "foundation/EngineLogCategories.h"
#include "foundation/LogManager.h"
#include "support/SdlEvents.h"
#include "support/SdlTest.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace EngineTest
{
using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;
using TempDir = TestSupport::TempFolder;

// The log file opens in the working directory current when the first line is written; tests
// that change the working directory call this first, so the file stays with the test program.
inline void StartLogFileHere()
{
    struct LoggerCategoryEngineTests : Logger::LogCategory<5>
    {
        LoggerCategoryEngineTests() : LogCategory("EngineTests") {}
    };
    static LoggerCategoryEngineTests category;
    static bool started = false;
    if (started)
        return;
    started = true;
    category.Log(Logger::LogLevel::Log, "engine tests: log file opened before changing folders");
    Logger::LogManager::Get().Flush();
}

} // namespace EngineTest
