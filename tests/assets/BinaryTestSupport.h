#pragma once
// Helpers of the binary asset tests: log capture, scratch folders and hand-made byte streams.

#include "assets/KqSerialize.h"
#include "foundation/LogManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace BinaryTest
{
// Everything the logger writes between construction and Stop() (standard error is redirected).
class LogCapture
{
public:
    LogCapture()
    {
        Logger::LogManager::Get().Flush();
        testing::internal::CaptureStderr();
    }
    ~LogCapture()
    {
        if (!myStopped)
            Stop();
    }
    const std::string& Stop()
    {
        Logger::LogManager::Get().Flush();
        myText = testing::internal::GetCapturedStderr();
        myStopped = true;
        return myText;
    }

private:
    std::string myText;
    bool myStopped = false;
};

class ScratchFolder
{
public:
    ScratchFolder()
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        myPath = std::filesystem::temp_directory_path() /
                 ("vimo_binary_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(myPath);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(myPath, error);
    }
    const std::filesystem::path& Path() const { return myPath; }

    std::filesystem::path Write(const std::string& aName, const std::string& someBytes) const
    {
        const auto path = myPath / aName;
        std::ofstream out(path, std::ios::binary);
        out.write(someBytes.data(), static_cast<std::streamsize>(someBytes.size()));
        return path;
    }

private:
    std::filesystem::path myPath;
};

// Bytes of a sequence of values, each in its file encoding.
template <typename... Values>
std::string Bytes(const Values&... someValues)
{
    kqserialize::StringWriter writer;
    (kqserialize::Write(someValues, writer), ...);
    return writer.TakeBytes();
}
} // namespace BinaryTest
