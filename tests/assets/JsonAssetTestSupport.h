#pragma once
// Helpers for the json asset tests: a private temp folder for fixture files, json text built from
// slash paths, and a capture of what the logger writes while a load runs.

#include "foundation/LogManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace JsonAssetTests
{
// <temp>/vimo_<pid>_<suite>_<test>, removed with the object. The working directory is left alone.
class TempFolder
{
public:
    TempFolder()
    {
        std::string name = "vimo_" + std::to_string(::getpid());
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        myDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(myDir);
        std::filesystem::create_directories(myDir);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(myDir, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path Write(const std::string& aFileName, const std::string& someBytes) const
    {
        const std::filesystem::path path = myDir / aFileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << someBytes;
        return path;
    }
    const std::filesystem::path& Dir() const { return myDir; }

private:
    std::filesystem::path myDir;
};

// A json object holding each value (json text) at its slash path; intermediate objects are made.
inline std::string JsonFromPaths(const std::vector<std::pair<std::string, std::string>>& someValues)
{
    rapidjson::Document document(rapidjson::kObjectType);
    for (const auto& [path, valueText] : someValues)
    {
        rapidjson::Document value(&document.GetAllocator());
        value.Parse(valueText.c_str());
        EXPECT_FALSE(value.HasParseError()) << valueText;
        rapidjson::Pointer(("/" + path).c_str()).Set(document, value);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// Everything the logger writes to standard error between construction and Text().
class CapturedLog
{
public:
    CapturedLog() { ::testing::internal::CaptureStderr(); }
    ~CapturedLog()
    {
        if (!myIsDone)
            Text();
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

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
    bool Contains(const std::string& aNeedle) { return Text().find(aNeedle) != std::string::npos; }

private:
    std::string myText;
    bool myIsDone = false;
};
} // namespace JsonAssetTests
