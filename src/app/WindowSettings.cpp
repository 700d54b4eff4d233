#include "app/WindowSettings.h"

#include "assets/RunSettingsFile.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>

namespace
{
// What a side of "DefaultSize" is, a number as written.
std::string SideText(const rapidjson::Value& aSide)
{
    if (aSide.IsUint64())
        return fmt::format("{}", aSide.GetUint64());
    if (aSide.IsInt64())
        return fmt::format("{}", aSide.GetInt64());
    if (aSide.IsNumber())
        return fmt::format("{}", aSide.GetDouble());
    return RunSettingsFile::KindOf(aSide);
}
} // namespace

WindowSettings WindowSettings::Read(const std::filesystem::path& aPath)
{
    WindowSettings settings;
    RunSettingsFile file;
    if (!file.Read(aPath))
        return settings;
    const rapidjson::Value& document = file.GetDocument();
    // A file that is no object gives no asset root either: that reader names it.
    if (!document.IsObject())
        return settings;
    const auto window = document.FindMember("Window");
    if (window == document.MemberEnd())
        return settings;
    auto refused = [&file](const rapidjson::Value& aName, const std::string& aWhy) {
        return std::runtime_error(fmt::format("Unable to open the game window! '{}': {}", file.PlaceOf(aName), aWhy));
    };
    if (!window->value.IsObject())
        throw refused(window->name,
                      fmt::format("\"Window\" is {}, not an object.", RunSettingsFile::KindOf(window->value)));

    const rapidjson::Value& section = window->value;
    if (const auto fullscreen = section.FindMember("StartInFullscreen"); fullscreen != section.MemberEnd())
    {
        if (!fullscreen->value.IsBool())
            throw refused(fullscreen->name, fmt::format("\"Window\"/\"StartInFullscreen\" is {}, not true or false.",
                                                        RunSettingsFile::KindOf(fullscreen->value)));
        settings.myStartInFullscreen = fullscreen->value.IsTrue();
    }
    if (const auto title = section.FindMember("Title"); title != section.MemberEnd())
    {
        if (!title->value.IsString())
            throw refused(title->name, fmt::format("\"Window\"/\"Title\" is {}, not a string.",
                                                   RunSettingsFile::KindOf(title->value)));
        settings.myTitle.assign(title->value.GetString(), title->value.GetStringLength());
    }
    if (const auto size = section.FindMember("DefaultSize"); size != section.MemberEnd())
    {
        const rapidjson::Value& value = size->value;
        if (!value.IsArray())
            throw refused(size->name, fmt::format("\"Window\"/\"DefaultSize\" is {}, not [width, height] in pixels.",
                                                  RunSettingsFile::KindOf(value)));
        if (value.Size() != 2)
            throw refused(size->name, fmt::format("\"Window\"/\"DefaultSize\" holds {} value{}, not 2: [width, "
                                                  "height] in pixels.",
                                                  value.Size(), value.Size() == 1 ? "" : "s"));
        const char* sides[] = {"width", "height"};
        for (rapidjson::SizeType i = 0; i < 2; ++i)
        {
            if (!value[i].IsUint() || value[i].GetUint() == 0 || value[i].GetUint() > MaxSide)
                throw refused(size->name,
                              fmt::format("\"Window\"/\"DefaultSize\": the {} is {}, not a whole number from 1 to {}.",
                                          sides[i], SideText(value[i]), MaxSide));
        }
        settings.myWidth = value[0].GetUint();
        settings.myHeight = value[1].GetUint();
    }
    return settings;
}
