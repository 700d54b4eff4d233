/*
 * Loads an "AE_" json file of animation events into myEvents. Load opens the file and hands the
 * stream to LoadFromStream, which parses it strictly and requires a root object with an "Events"
 * array. It keeps each element that has a string "ID" and a float "Time", skipping the others with
 * a warning. Both methods clear myEvents first, so after any call the list holds only what that
 * call read.
 */
#include "assets/AnimationEventsAsset.h"

#include "foundation/AssetLogCategories.h"

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>

#include <fstream>
#include <limits>

AnimationEventsAsset::AnimationEventsAsset() = default;

AnimationEventsAsset::~AnimationEventsAsset() = default;

bool AnimationEventsAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return aPath.filename().string().size() > 2 && FileNameStartsWith(aPath, "AE_");
}

bool AnimationEventsAsset::Load(const std::filesystem::path& aPath)
{
    // A failed reload must not leave the previous events behind.
    myEvents.clear();
    const std::string pathText = aPath.string();

    // Binary mode, so the bytes reach the parser as they are on disk.
    std::ifstream stream(aPath, std::ios::in | std::ios::binary);
    if (!stream.is_open())
    {
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to open file '{}'!", pathText);
        return false;
    }
    return LoadFromStream(stream, aPath);
}

bool AnimationEventsAsset::LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath)
{
    myEvents.clear();
    const std::string pathText = aPath.string();

    // Strict json: no comments; iterative, so a deep file needs no deep stack.
    rapidjson::Document document;
    rapidjson::IStreamWrapper input(aStream);
    document.ParseStream<rapidjson::kParseIterativeFlag>(input);
    if (document.HasParseError())
    {
        // The parse error is logged as its enum's number.
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to parse AnimationEvents Json! Error: '{}', File '{}'",
                            static_cast<int>(document.GetParseError()), pathText);
        return false;
    }

    // A root that is not an object has no "Events" either.
    if (!document.IsObject() || !document.HasMember("Events"))
    {
        LogAssetManager.Log(Logger::LogLevel::Error,
                            "Failed to parse AnimationEvents Json! Object did not contain field '{}', File '{}'",
                            "Events", pathText);
        return false;
    }
    const rapidjson::Value& events = document["Events"];
    if (!events.IsArray())
    {
        LogAssetManager.Log(Logger::LogLevel::Error,
                            "Failed to parse AnimationEvents Json! Field '{}' was not of type '{}'! File '{}'",
                            "Events", "Array", pathText);
        return false;
    }

    auto warnMissing = [&](const char* aField) {
        LogAssetManager.Log(Logger::LogLevel::Warning,
                            "Invalid Animation Event! Event did not contain Field '{}'! File '{}'", aField, pathText);
    };
    auto warnType = [&](const char* aType, const char* aField) {
        LogAssetManager.Log(Logger::LogLevel::Warning,
                            "Invalid Animation Event! Event did not contain '{}' at Field '{}'! File '{}'", aType,
                            aField, pathText);
    };

    constexpr double largestFloat = std::numeric_limits<float>::max();
    // A skipped element costs only itself: the loop goes on, and the load still succeeds even when
    // no element is kept.
    for (const rapidjson::Value& element : events.GetArray())
    {
        // An element that is not an object is skipped like one without an ID.
        if (!element.IsObject() || !element.HasMember("ID"))
        {
            warnMissing("ID");
            continue;
        }
        const rapidjson::Value& id = element["ID"];
        if (!id.IsString())
        {
            warnType("String", "ID");
            continue;
        }
        if (!element.HasMember("Time"))
        {
            warnMissing("Time");
            continue;
        }
        // Only numbers written with a fraction or an exponent count, and only within float range.
        const rapidjson::Value& time = element["Time"];
        // For example "Time": 0.5 is kept, while "Time": 1 is refused as written without a
        // fraction, and 1e39 is refused as beyond float range. The negated form also refuses a
        // NaN.
        if (!time.IsDouble() || !(time.GetDouble() >= -largestFloat && time.GetDouble() <= largestFloat))
        {
            warnType("Float", "Time");
            continue;
        }

        AnimationEvent event;
        // Up to the first zero byte, as a C string.
        event.ID = id.GetString();
        // The value is within float range, so the narrowing gives a finite float.
        event.Time = static_cast<float>(time.GetDouble());
        // "Value" is optional; one that is not a string is warned about, and the event is kept
        // with an empty Value.
        if (element.HasMember("Value"))
        {
            const rapidjson::Value& value = element["Value"];
            if (value.IsString())
                event.Value = value.GetString();
            else
                warnType("String", "Value");
        }
        myEvents.push_back(std::move(event));
    }
    // True once the array was read, whatever number of events it gave, zero included.
    return true;
}
