#include "assets/JsonReader.h"

#include "assets/FileContents.h"
#include "foundation/AssetLogCategories.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <cstring>
#include <stdexcept>

using Logger::LogLevel;

namespace JsonWrapper
{
Reader::Reader()
{
    std::memset(myPathBuffer, 0, sizeof(myPathBuffer));
}

Reader::~Reader() = default;

bool Reader::OpenFile(const std::filesystem::path& aPath)
{
    myDocument.SetNull();
    std::string bytes;
    switch (FileContents::ReadAll(aPath, bytes))
    {
    case FileContents::ReadResult::OpenFailed:
        LogJsonReader.Log(LogLevel::Error, "Failed to open json-file at '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::ReadFailed:
        LogJsonReader.Log(LogLevel::Error, "Failed to read json-file at '{}'!", aPath.string());
        return false;
    case FileContents::ReadResult::Ok:
        break;
    }

    // Iterative parsing keeps deeply nested input from exhausting the call stack; it accepts the
    // same documents and reports the same errors as the recursive parser.
    constexpr unsigned ParseFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag;
    rapidjson::MemoryStream stream(bytes.data(), bytes.size());
    myDocument.ParseStream<ParseFlags, rapidjson::UTF8<>>(stream);
    if (myDocument.HasParseError())
    {
        const char* reason = rapidjson::GetParseError_En(myDocument.GetParseError());
        myDocument.SetNull();
        LogJsonReader.Log(LogLevel::Error, "Failed to parse json-file at '{}'! Reason: '{}'", aPath.string(), reason);
        return false;
    }
    return true;
}

std::vector<const char*> Reader::SplitValueChain(std::string_view aValuePath) const
{
    std::vector<const char*> components;
    if (aValuePath.empty() || aValuePath.size() >= PathBufferSize)
    {
        LogJsonReader.Log(LogLevel::Error,
                          "JsonWrapper::Reader::SplitValueChain failed to split aValuePath. Incorrect size! Size was: "
                          "'{}'",
                          aValuePath.size());
        return components;
    }
    std::memcpy(myPathBuffer, aValuePath.data(), aValuePath.size());
    myPathBuffer[aValuePath.size()] = '\0';

    components.reserve(aValuePath.size() >= 10 ? aValuePath.size() / 6 : 1);
    components.push_back(myPathBuffer);
    for (std::size_t i = 0; i < aValuePath.size(); ++i)
    {
        if (myPathBuffer[i] == '/')
        {
            myPathBuffer[i] = '\0';
            components.push_back(myPathBuffer + i + 1);
        }
    }
    return components;
}

bool Reader::FindValue(std::string_view aValuePath, const rapidjson::Value*& aOutValue) const
{
    const std::vector<const char*> components = SplitValueChain(aValuePath);
    if (components.empty())
        return false;

    const rapidjson::Value* current = &myDocument;
    for (const char* component : components)
    {
        // Only objects have members: a path through a number, a string or an array finds nothing.
        if (!current->IsObject())
            return false;
        const std::size_t length = std::strlen(component);
        const rapidjson::Value* next = nullptr;
        for (auto member = current->MemberBegin(); member != current->MemberEnd(); ++member)
        {
            const rapidjson::Value& name = member->name;
            if (name.GetStringLength() == length && std::memcmp(name.GetString(), component, length) == 0)
            {
                next = &member->value;
                break;
            }
        }
        if (!next)
            return false;
        current = next;
    }
    aOutValue = current;
    return true;
}

bool Reader::HasValue(std::string_view aValuePath) const
{
    const rapidjson::Value* value = nullptr;
    return FindValue(aValuePath, value);
}

bool Reader::IsArray(std::string_view aValuePath) const
{
    const rapidjson::Value* value = nullptr;
    return FindValue(aValuePath, value) && value->IsArray();
}

const rapidjson::Value& Reader::GetValue(std::string_view aValuePath) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value))
        throw std::out_of_range("Value not found for path: " + std::string(aValuePath));
    return *value;
}

rapidjson::Value::ConstArray Reader::GetArray(std::string_view aValuePath) const
{
    const rapidjson::Value& value = GetValue(aValuePath);
    if (!value.IsArray())
        throw std::runtime_error("Value '" + std::string(aValuePath) + "' was not an Array!");
    return value.GetArray();
}

template <>
bool Reader::TryGetValue<float>(std::string_view aValuePath, float& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsNumber())
        return false;
    aOut = static_cast<float>(value->GetDouble());
    return true;
}

template <>
bool Reader::TryGetValue<double>(std::string_view aValuePath, double& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsNumber())
        return false;
    aOut = value->GetDouble();
    return true;
}

template <>
bool Reader::TryGetValue<int>(std::string_view aValuePath, int& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsInt())
        return false;
    aOut = value->GetInt();
    return true;
}

template <>
bool Reader::TryGetValue<unsigned>(std::string_view aValuePath, unsigned& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsUint())
        return false;
    aOut = value->GetUint();
    return true;
}

template <>
bool Reader::TryGetValue<std::int64_t>(std::string_view aValuePath, std::int64_t& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsInt64())
        return false;
    aOut = value->GetInt64();
    return true;
}

template <>
bool Reader::TryGetValue<std::uint64_t>(std::string_view aValuePath, std::uint64_t& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsUint64())
        return false;
    aOut = value->GetUint64();
    return true;
}

template <>
bool Reader::TryGetValue<bool>(std::string_view aValuePath, bool& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsBool())
        return false;
    aOut = value->GetBool();
    return true;
}

template <>
bool Reader::TryGetValue<std::string>(std::string_view aValuePath, std::string& aOut) const
{
    const rapidjson::Value* value = nullptr;
    if (!FindValue(aValuePath, value) || !value->IsString())
        return false;
    aOut.assign(value->GetString(), value->GetStringLength());
    return true;
}
} // namespace JsonWrapper
