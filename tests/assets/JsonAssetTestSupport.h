#pragma once
// Helpers for the json asset tests: json text built from slash paths, and the shared temp folder
// and log capture.

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <utility>
#include <vector>

namespace JsonAssetTests
{
using TempFolder = TestSupport::TempFolder;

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

} // namespace JsonAssetTests
