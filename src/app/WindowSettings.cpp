#include "app/WindowSettings.h"

#include "assets/FileContents.h"
#include "foundation/GameLogCategories.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <string>
#include <system_error>

using Logger::LogLevel;

WindowSettings WindowSettings::Read(const std::filesystem::path& aPath)
{
    WindowSettings settings;
    // Only a regular file is read: a folder in its place, or a pipe that could wait for ever, is
    // for the asset root's reader to name, which ends the start-up.
    std::error_code error;
    if (!std::filesystem::is_regular_file(aPath, error))
        return settings;
    std::string text;
    if (FileContents::ReadAll(aPath, text) != FileContents::ReadResult::Ok)
        return settings;
    rapidjson::Document document;
    // Iterative: a deep file needs no deep stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        return settings;
    const std::string name = aPath.string();
    auto warn = [&name](const char* aKey, const char* aWanted) {
        LogGame.Log(LogLevel::Warning, "{}: \"Window\"/\"{}\" is not {}; the default is kept.", name, aKey, aWanted);
    };
    if (!document.IsObject() || !document.HasMember("Window"))
        return settings;
    const rapidjson::Value& window = document["Window"];
    if (!window.IsObject())
    {
        LogGame.Log(LogLevel::Warning, "{}: \"Window\" is not an object; the defaults are kept.", name);
        return settings;
    }
    if (window.HasMember("StartInFullscreen"))
    {
        const rapidjson::Value& value = window["StartInFullscreen"];
        // Only the literal true selects fullscreen.
        settings.myStartInFullscreen = value.IsTrue();
        if (!value.IsBool())
            warn("StartInFullscreen", "true or false");
    }
    if (window.HasMember("Title"))
    {
        const rapidjson::Value& value = window["Title"];
        if (value.IsString())
            settings.myTitle.assign(value.GetString(), value.GetStringLength());
        else
            warn("Title", "a string");
    }
    if (window.HasMember("DefaultSize"))
    {
        const rapidjson::Value& value = window["DefaultSize"];
        auto side = [](const rapidjson::Value& aSide) {
            return aSide.IsUint() && aSide.GetUint() > 0 && aSide.GetUint() <= MaxSide;
        };
        if (value.IsArray() && value.Size() >= 2 && side(value[0]) && side(value[1]))
        {
            settings.myWidth = value[0].GetUint();
            settings.myHeight = value[1].GetUint();
        }
        else
            warn("DefaultSize", fmt::format("two positive integers of at most {}", MaxSide).c_str());
    }
    return settings;
}
