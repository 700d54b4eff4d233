#pragma once
// Helpers every test suite shares: a capture of what the logger writes, a scoped verbosity and a
// private temporary folder.

#include "foundation/LogManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace TestSupport
{
// Everything the logger writes to standard error from construction on; Text() may be read any
// number of times and always holds all of it. Lines queued before the capture began are written
// out first, so they never land in it. Captures may overlap (a fixture's and a test's): standard
// error goes to one temporary file while any capture lives, and each reads from where it began.
class LogCapture
{
public:
    LogCapture()
    {
        Logger::LogManager::Get().Flush();
        std::fflush(stderr);
        Redirect& redirect = TheRedirect();
        if (redirect.myCount++ == 0)
        {
            redirect.myPath =
                std::filesystem::temp_directory_path() /
                ("vimo_log_capture_" + std::to_string(::getpid()) + "_" + std::to_string(redirect.myRuns++));
            const int file = ::open(redirect.myPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_APPEND, 0600);
            EXPECT_GE(file, 0) << "cannot capture standard error in " << redirect.myPath;
            redirect.mySavedStderr = ::dup(STDERR_FILENO);
            if (file >= 0)
            {
                ::dup2(file, STDERR_FILENO);
                ::close(file);
            }
        }
        myPath = redirect.myPath;
        std::error_code error;
        myOffset = std::filesystem::file_size(myPath, error);
    }
    ~LogCapture()
    {
        Logger::LogManager::Get().Flush();
        std::fflush(stderr);
        Redirect& redirect = TheRedirect();
        if (--redirect.myCount == 0)
        {
            ::dup2(redirect.mySavedStderr, STDERR_FILENO);
            ::close(redirect.mySavedStderr);
            std::error_code error;
            std::filesystem::remove(redirect.myPath, error);
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() const
    {
        Logger::LogManager::Get().Flush();
        std::fflush(stderr);
        std::ifstream in(myPath, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(myOffset));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::size_t Count(const std::string& aNeedle) const
    {
        const std::string text = Text();
        std::size_t count = 0;
        for (auto pos = text.find(aNeedle); pos != std::string::npos; pos = text.find(aNeedle, pos + 1))
            ++count;
        return count;
    }
    bool Contains(const std::string& aNeedle) const { return Count(aNeedle) > 0; }

private:
    struct Redirect
    {
        int myCount = 0;
        int myRuns = 0;
        int mySavedStderr = -1;
        std::filesystem::path myPath;
    };
    // Captures start and end on the test's own thread.
    static Redirect& TheRedirect()
    {
        static Redirect redirect;
        return redirect;
    }

    std::filesystem::path myPath;
    std::uintmax_t myOffset = 0;
};

// Raises (or lowers) a category's verbosity for one scope.
class ScopedVerbosity
{
public:
    ScopedVerbosity(Logger::LogCategoryBase& aCategory, std::uint8_t aVerbosity)
        : myCategory(aCategory), myOld(aCategory.myVerbosity)
    {
        aCategory.myVerbosity = aVerbosity;
    }
    ~ScopedVerbosity() { myCategory.myVerbosity = myOld; }
    ScopedVerbosity(const ScopedVerbosity&) = delete;
    ScopedVerbosity& operator=(const ScopedVerbosity&) = delete;

private:
    Logger::LogCategoryBase& myCategory;
    std::uint8_t myOld;
};

// <temp>/vimo_<pid>_<suite>_<test>_<n>, removed with everything in it. The working directory is
// left alone.
class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        std::string name = "vimo_" + std::to_string(::getpid());
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        name += "_" + std::to_string(counter++);
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        myPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(myPath);
        std::filesystem::create_directories(myPath);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(myPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return myPath; }

    // Writes the bytes to a file below the folder, making its sub-folders.
    std::filesystem::path Write(const std::string& aRelativePath, const std::string& someBytes) const
    {
        const std::filesystem::path path = myPath / aRelativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(someBytes.data(), static_cast<std::streamsize>(someBytes.size()));
        return path;
    }

private:
    std::filesystem::path myPath;
};
} // namespace TestSupport
