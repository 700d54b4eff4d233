#include "foundation/EngineLogCategories.h"
#include "foundation/FoundationLogCategories.h"
#include "foundation/LogManager.h"
#include "support/TestSupport.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Logger::LogLevel;
using Logger::LogManager;

std::string ReadLogFile()
{
    LogManager::Get().Flush();
    std::ifstream in(LogManager::Get().GetLogFilePath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string UniqueMarker(const char* aWhat)
{
    static std::atomic<int> counter{0};
    return std::string(aWhat) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

std::size_t CountOccurrences(const std::string& aText, const std::string& aNeedle)
{
    std::size_t count = 0;
    for (auto pos = aText.find(aNeedle); pos != std::string::npos; pos = aText.find(aNeedle, pos + 1))
        ++count;
    return count;
}

int globalFormatCount = 0;
struct CountsFormatting
{
};

struct TestCategory : Logger::LogCategory<3>
{
    TestCategory() : LogCategory("TestCategory") {}
};
} // namespace

template <>
struct fmt::formatter<CountsFormatting> : fmt::formatter<std::string_view>
{
    auto format(const CountsFormatting&, fmt::format_context& aContext) const
    {
        ++globalFormatCount;
        return fmt::formatter<std::string_view>::format("counted", aContext);
    }
};

TEST(LoggerTest, LineShapeHasTimeTagCategoryAndText)
{
    const struct
    {
        LogLevel level;
        const char* expected;
    } cases[] = {
        {LogLevel::Fatal, "[14:03:07] [  FATAL  ] [Engine] Skipping render! No camera in scene."},
        {LogLevel::Error, "[14:03:07] [  ERROR  ] [Engine] Skipping render! No camera in scene."},
        {LogLevel::Warning, "[14:03:07] [ WARNING ] [Engine] Skipping render! No camera in scene."},
        {LogLevel::Log, "[14:03:07] [   LOG   ] [Engine] Skipping render! No camera in scene."},
        {LogLevel::Verbose, "[14:03:07] [ VERBOSE ] [Engine] Skipping render! No camera in scene."},
        // A level outside 1..5 has no tag: two spaces between the time and the category.
        {static_cast<LogLevel>(9), "[14:03:07]  [Engine] Skipping render! No camera in scene."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogManager::FormatLine("14:03:07", LogEngine, c.level, "Skipping render! No camera in scene."),
                  c.expected);
    EXPECT_EQ(LogManager::FormatLine("00:00:00", LogEngine, LogLevel::Log, ""), "[00:00:00] [   LOG   ] [Engine] ");
}

TEST(LoggerTest, TimeStringsHaveTheirFormats)
{
    EXPECT_TRUE(std::regex_match(LogManager::GetTimeString(false), std::regex(R"(\d\d:\d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(LogManager::GetTimeString(true), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

TEST(LoggerTest, LogFileIsNamedAfterTheExecutableInTheWorkingDirectory)
{
    EXPECT_EQ(LogManager::LogFilePathForExecutable("/opt/game/bin/Vimo"), std::filesystem::path("Vimo.log"));
    EXPECT_EQ(LogManager::LogFilePathForExecutable("/x/tool.v2.exe"), std::filesystem::path("tool.v2.log"));
}

TEST(LoggerTest, TheFileCanOnlyBeChosenBeforeTheLogStarts)
{
    const std::filesystem::path path = LogManager::Get().GetLogFilePath();
    EXPECT_EQ(path, std::filesystem::path("foundation_tests.log"));
    EXPECT_FALSE(LogManager::SetFilePathBeforeStart("/dev/null"));
    EXPECT_EQ(LogManager::Get().GetLogFilePath(), path);
}

TEST(LoggerTest, VerbosityDecidesWhichLevelsAreWrittenAndFormatted)
{
    TestCategory category; // verbosity 3
    const std::string marker = UniqueMarker("verbosity");
    globalFormatCount = 0;
    for (int level = 1; level <= 5; ++level)
        category.Log(static_cast<LogLevel>(level), "{} level {} {}", marker, level, CountsFormatting{});
    EXPECT_EQ(globalFormatCount, 3) << "dropped levels must not be formatted";

    const std::string log = ReadLogFile();
    EXPECT_NE(log.find("[  FATAL  ] [TestCategory] " + marker + " level 1 counted"), std::string::npos);
    EXPECT_NE(log.find("[  ERROR  ] [TestCategory] " + marker + " level 2 counted"), std::string::npos);
    EXPECT_NE(log.find("[ WARNING ] [TestCategory] " + marker + " level 3 counted"), std::string::npos);
    EXPECT_EQ(log.find(marker + " level 4"), std::string::npos);
    EXPECT_EQ(log.find(marker + " level 5"), std::string::npos);
}

TEST(LoggerTest, VerbosityZeroDropsEverything)
{
    Logger::LogCategory<0> silent("Silent");
    const std::string marker = UniqueMarker("silent");
    silent.Log(LogLevel::Fatal, marker.c_str());
    EXPECT_EQ(ReadLogFile().find(marker), std::string::npos);
}

TEST(LoggerTest, FileStartsWithTheBannerBeforeAnyLine)
{
    LogMain.Log(LogLevel::Warning, "banner check");
    const std::string log = ReadLogFile();
    const std::string stars(100, '*');
    const auto banner = log.find(stars + "\nLogging has started at ");
    ASSERT_NE(banner, std::string::npos);
    EXPECT_TRUE(std::regex_search(
        log.substr(banner),
        std::regex(R"(^\*{100}\nLogging has started at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\n\*{100}\n)")));
    EXPECT_GT(log.rfind("banner check"), banner);
}

TEST(LoggerTest, RuntimeFormatThatDoesNotMatchLogsTheRawText)
{
    const std::string marker = UniqueMarker("runtime");
    const std::string format = marker + " {} and {}";
    EXPECT_NO_THROW(LogMain.LogRuntime(LogLevel::Error, format, 1)); // one argument short
    LogMain.LogRuntime(LogLevel::Error, marker + " value {}", 42);
    const std::string log = ReadLogFile();
    EXPECT_NE(log.find(format), std::string::npos);
    EXPECT_NE(log.find(marker + " value 42"), std::string::npos);
}

TEST(LoggerTest, ControlCharactersFromOutsideAreRemoved)
{
    EXPECT_EQ(Logger::SanitizeForTerminal("bad\x1b[31mname\x07\r\x7f.json\tok\n"), "bad[31mname.json\tok ");
    EXPECT_EQ(Logger::SanitizeForTerminal("a.json\n[12:00:00] [  FATAL  ] [Main] forged"),
              "a.json [12:00:00] [  FATAL  ] [Main] forged");
    // UTF-8 C1 controls go (C2 9B is a CSI, C2 85 a next line, C2 80 and C2 9F the ends of the
    // range); every other UTF-8 character stays, the no-break space C2 A0 included.
    EXPECT_EQ(Logger::SanitizeForTerminal("Ünïcødé \xC2\x9B"
                                          "31mred\xC2\x85|\xC2\x80\xC2\x9F|\xC2\xA0|\xC2"),
              "Ünïcødé 31mred||\xC2\xA0|\xC2");
    const std::string marker = UniqueMarker("sanitize");
    LogMain.Log(LogLevel::Error,
                "{} file \x1b]0;title\x07 Ünïcødé \xC2\x9B"
                "2J",
                marker);
    const std::string log = ReadLogFile();
    EXPECT_NE(log.find(marker + " file ]0;title Ünïcødé 2J\n"), std::string::npos);
}

TEST(LoggerTest, BurstFromSeveralThreadsIsWrittenWholeAndInOrderPerThread)
{
    const std::string marker = UniqueMarker("burst");
    constexpr int threads = 8;
    constexpr int perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                LogMain.Log(LogLevel::Warning, "{} t{} i{} end", marker, t, i);
        });
    for (auto& w : workers)
        w.join();

    const std::string log = ReadLogFile();
    std::istringstream lines(log);
    std::string line;
    std::vector<int> next(threads, 0);
    int seen = 0;
    const std::regex shape("^\\[\\d\\d:\\d\\d:\\d\\d\\] \\[ WARNING \\] \\[Main\\] " + marker +
                           " t(\\d+) i(\\d+) end$");
    while (std::getline(lines, line))
    {
        if (line.find(marker) == std::string::npos)
            continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << "mixed or malformed line: " << line;
        const int t = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), next[t]) << "thread " << t << " out of order";
        next[t] = std::stoi(match[2]) + 1;
        ++seen;
    }
    EXPECT_EQ(seen, threads * perThread);
}

// A level-sized flood: every line arrives, each thread's in its order, and a caller that found
// its queue full waited for the writer (counted) instead of dropping anything. It runs in a
// process of its own with a log file of its own: the suite's file is shared with the other
// tests, which may run at the same time in other processes.
TEST(LoggerDeathTest, MillionLinesFromFourThreadsArriveCompleteAndInOrderPerThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int threads = 4;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int perThread = 25000; // the same race, at a size the sanitizers get through
#else
    constexpr int perThread = 250000;
#endif
    // The child re-runs this test from the start: it finds its parent's file in the environment.
    constexpr const char* fileVariable = "VIMO_TEST_FLOOD_LOG";
    const char* inherited = std::getenv(fileVariable);
    const std::filesystem::path logPath =
        inherited ? std::filesystem::path(inherited)
                  : std::filesystem::temp_directory_path() / ("vimo_log_flood_" + std::to_string(::getpid()) + ".log");
    const std::string marker = "flood";
    if (!inherited)
    {
        std::filesystem::remove(logPath);
        ::setenv(fileVariable, logPath.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            // Nothing has logged in this process yet, so the file and the quiet console can be chosen.
            if (!LogManager::SetFilePathBeforeStart(logPath) || !LogManager::SetConsoleBeforeStart(false))
                std::exit(2);
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back([&, t] {
                    for (int i = 0; i < perThread; ++i)
                        LogMain.Log(LogLevel::Warning, "{} t{} i{}", marker, t, i);
                });
            for (auto& w : workers)
                w.join();
            LogManager::Get().Flush();
            std::exit(LogManager::Get().GetFullQueueWaits() > 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << "2: the log had started before the flood; 3: the flood never outran the writer";
    ::unsetenv(fileVariable);

    std::ifstream in(logPath);
    std::string line;
    std::vector<int> next(threads, 0);
    const std::string prefix = "[ WARNING ] [Main] " + marker + " t";
    int seen = 0;
    while (std::getline(in, line))
    {
        const auto at = line.find(prefix);
        if (at == std::string::npos)
            continue;
        const char* cursor = line.c_str() + at + prefix.size();
        char* end = nullptr;
        const long t = std::strtol(cursor, &end, 10);
        ASSERT_TRUE(t >= 0 && t < threads && end[0] == ' ' && end[1] == 'i') << line;
        const long i = std::strtol(end + 2, &end, 10);
        ASSERT_EQ(*end, '\0') << line;
        ASSERT_EQ(i, next[static_cast<std::size_t>(t)]) << "thread " << t << " out of order or a line lost";
        ++next[static_cast<std::size_t>(t)];
        ++seen;
    }
    EXPECT_EQ(seen, threads * perThread);
    in.close();
    std::error_code error;
    std::filesystem::remove(logPath, error);
}

// What the writer formats later is what the arguments held at the call; texts longer than a
// queue's record and argument types the caller must format arrive whole as well.
TEST(LoggerTest, ArgumentsAreTakenAtTheCallWhateverTheirSize)
{
    const std::string marker = UniqueMarker("arguments");
    std::string name = "first";
    int count = 7;
    LogMain.Log(LogLevel::Error, "{} name {} count {} ratio {} flag {} letter {} c-text {}", marker, name, count, 0.5,
                true, 'x', "literal");
    name = "changed";
    count = 8;
    const std::string big(20000, 'b');
    LogMain.Log(LogLevel::Error, "{} big {} end", marker, big);
    LogMain.Log(LogLevel::Error, std::string(marker + " plain ") + big);
    const char* nothing = "";
    LogMain.Log(LogLevel::Error, "{} empty [{}] counted {}", marker, nothing, CountsFormatting{});

    const std::string log = ReadLogFile();
    EXPECT_NE(log.find(marker + " name first count 7 ratio 0.5 flag true letter x c-text literal\n"),
              std::string::npos);
    EXPECT_NE(log.find(marker + " big " + big + " end\n"), std::string::npos);
    EXPECT_NE(log.find(marker + " plain " + big + "\n"), std::string::npos);
    EXPECT_NE(log.find(marker + " empty [] counted counted\n"), std::string::npos);
    // In call order.
    EXPECT_LT(log.find(marker + " name"), log.find(marker + " big"));
    EXPECT_LT(log.find(marker + " big"), log.find(marker + " plain"));
    EXPECT_LT(log.find(marker + " plain"), log.find(marker + " empty"));
}

// A fatal line is in the file when the call returns, with every line before it from any thread.
TEST(LoggerTest, FatalLineIsWrittenWithEverythingBeforeItWhenTheCallReturns)
{
    const std::string marker = UniqueMarker("fatal");
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i)
            LogMain.Log(LogLevel::Warning, "{} other {}", marker, i);
    });
    other.join();
    LogMain.Log(LogLevel::Fatal, "{} the end", marker);
    // Read without flushing: the call itself must have written it all.
    std::ifstream in(LogManager::Get().GetLogFilePath());
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find(marker + " other 1999\n"), std::string::npos);
    EXPECT_NE(log.find("[  FATAL  ] [Main] " + marker + " the end\n"), std::string::npos);
    EXPECT_LT(log.find(marker + " other 1999\n"), log.find(marker + " the end"));
}

TEST(LoggerTest, VerbosityChangesWhileOtherThreadsLog)
{
    // Under ThreadSanitizer this is the race between a scoped verbosity and running loggers.
    const std::string marker = UniqueMarker("verbosity");
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
                LogMain.Log(LogLevel::Warning, "{} warning", marker);
        });
    std::thread toggler([&] {
        while (!done)
        {
            TestSupport::ScopedVerbosity verbose(LogMain, 5);
        }
    });
    for (auto& w : workers)
        w.join();
    done = true;
    toggler.join();

    // Warnings pass at both verbosities, so none may be lost to the changes.
    EXPECT_EQ(CountOccurrences(ReadLogFile(), marker + " warning"), static_cast<std::size_t>(threads * perThread));
}

TEST(LoggerDeathTest, ExitWritesEveryQueuedLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child re-runs this test from the start, so the marker must not depend on the process.
    const std::string marker = "exit-drain-check";
    constexpr int threads = 4;
    constexpr int perThread = 500;
    const std::size_t before = CountOccurrences(ReadLogFile(), marker + " t");
    EXPECT_EXIT(
        {
            // A burst from several threads, then exit with most of it still queued.
            std::vector<std::thread> posters;
            for (int t = 0; t < threads; ++t)
                posters.emplace_back([&, t] {
                    for (int i = 0; i < perThread; ++i)
                        LogMain.Log(LogLevel::Warning, "{} t{} line {}", marker, t, i);
                });
            for (auto& poster : posters)
                poster.join();
            std::exit(0); // static destruction stops the logger
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ReadLogFile();
    EXPECT_EQ(CountOccurrences(log, marker + " t") - before, static_cast<std::size_t>(threads * perThread));
    for (int t = 0; t < threads; ++t)
        EXPECT_NE(log.find(marker + " t" + std::to_string(t) + " line " + std::to_string(perThread - 1) + "\n"),
                  std::string::npos)
            << "thread " << t;
}

// A program whose lines are only load (a benchmark) keeps them off the terminal; the file still
// gets them.
TEST(LoggerDeathTest, ConsoleCanBeTurnedOffOnlyBeforeTheLogStarts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child re-runs this test from the start: nothing here may start the log before it.
    const std::string marker = "console-off-check";
    const std::filesystem::path file = "foundation_tests.log";
    const auto countInFile = [&] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return CountOccurrences(text.str(), marker + " line");
    };
    const std::size_t before = countInFile();
    EXPECT_EXIT(
        {
            const bool chosen = LogManager::SetConsoleBeforeStart(false);
            LogMain.Log(LogLevel::Warning, "{} line", marker);
            LogManager::Get().Flush();
            const bool chosenLate = LogManager::SetConsoleBeforeStart(true);
            std::exit(chosen && !chosenLate ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr(marker)));
    EXPECT_EQ(countInFile(), before + 1);
}
