#pragma once
// Fills a settings record of float fields from a json file, one (path, member) pair per field.
// A missing value keeps the record's default; a value that is not a number reads as 0 with a
// warning, so a typo never passes silently.

#include "assets/JsonReader.h"
#include "foundation/Logger.h"

#include <filesystem>

template <typename Record>
void ReadSettingsFields(const JsonWrapper::Reader& aReader, const std::filesystem::path& aPath,
                        const Logger::LogCategoryBase& aLog, Record& aRecord)
{
    for (const auto& field : Record::Fields)
    {
        const rapidjson::Value* value = nullptr;
        if (!aReader.FindValue(field.myPath, value))
            continue;
        if (!value->IsNumber())
        {
            aLog.Log(Logger::LogLevel::Warning, "Failed to read '{}' in file {}! Reason: Not a number, so it stays 0.",
                     field.myPath, aPath.string());
            continue;
        }
        aRecord.*field.myMember = static_cast<float>(value->GetDouble());
    }
}
