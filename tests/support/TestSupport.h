#pragma once
// Helpers every test suite shares: a capture of what the logger writes, a scoped verbosity and a
// private temporary folder.

#include "foundation/LogManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace TestSupport
{
// Everything the logger writes to standard error between construction and the first Text().
// Lines queued before the capture began are written out first, so they never land in it.
class LogCapture
{
public:
    LogCapture()
    {
        Logger::LogManager::Get().Flush();
        ::testing::internal::CaptureStderr();
    }
    ~LogCapture() { Text(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text()
    {
        if (!myIsDone)
        {
            Logger::LogManager::Get().Flush();
            myText = ::testing::internal::GetCapturedStderr();
            myIsDone = true;
        }
        return myText;
    }

    std::size_t Count(const std::string& aNeedle)
    {
        const std::string& text = Text();
        std::size_t count = 0;
        for (auto pos = text.find(aNeedle); pos != std::string::npos; pos = text.find(aNeedle, pos + 1))
            ++count;
        return count;
    }
    bool Contains(const std::string& aNeedle) { return Count(aNeedle) > 0; }

private:
    std::string myText;
    bool myIsDone = false;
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
