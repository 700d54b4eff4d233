/*
 * Reads the "Window" section of Settings.json into a WindowSettings, starting from the struct's
 * defaults and overwriting only the keys the file gives. The path overload parses the file through
 * RunSettingsFile and hands it to the file overload. That overload first refuses any key outside
 * FileKeys, then checks each "Window" value's type and range, throwing at the first wrong one.
 */
#include "app/WindowSettings.h"

#include "assets/AssetRegistry.h"
#include "assets/JsonKeys.h"
#include "assets/RunSettingsFile.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
// What a side of "DefaultSize" is, a number as written.
std::string SideText(const rapidjson::Value& aSide)
{
    // Unsigned comes first, so a large whole number prints exactly rather than through a double.
    // Signed comes next, for negatives such as -5. Any other number prints through its double,
    // such as 320.5, and anything else by its kind.
    if (aSide.IsUint64())
        return fmt::format("{}", aSide.GetUint64());
    if (aSide.IsInt64())
        return fmt::format("{}", aSide.GetInt64());
    if (aSide.IsNumber())
        return fmt::format("{}", aSide.GetDouble());
    return RunSettingsFile::KindOf(aSide);
}
} // namespace

// Names only: Read says itself what is wrong with a value, and a value is never walked to be
// described (a "Window" thousands of arrays deep is refused, not followed down).
const JsonKeys& WindowSettings::DeclaredKeys()
{
    // The table has static storage, so the pointer FileKeys keeps to it stays valid for the whole
    // run.
    static constexpr JsonKey ourKeys[] = {{"StartInFullscreen"}, {"Title"}, {"DefaultSize"}};
    static constexpr JsonKeys ourWindow{ourKeys};
    return ourWindow;
}

const JsonKeys& WindowSettings::FileKeys()
{
    // Built once, on the first call; each entry points at a section's key table, which is itself
    // static.
    static const JsonKey ourSections[] = {
        {"Window", &DeclaredKeys()},
        {"Assets", &AssetRegistry::SettingsKeys()},
    };
    static const JsonKeys ourFile{ourSections};
    return ourFile;
}

WindowSettings WindowSettings::Read(const std::filesystem::path& aPath)
{
    RunSettingsFile file;
    // A false from the reader gives the defaults; anything the reader throws passes on to the
    // caller.
    if (!file.Read(aPath))
        return WindowSettings();
    return Read(file);
}

WindowSettings WindowSettings::Read(const RunSettingsFile& aFile)
{
    WindowSettings settings;
    const rapidjson::Value& document = aFile.GetDocument();
    // A file that is no object gives no asset root either: that reader names it.
    if (!document.IsObject())
        return settings;
    // This is checked before "Window" is looked up, so a stray top-level key is refused even in a
    // file with no "Window".
    aFile.RefuseUnknownKeys(FileKeys());
    const auto window = document.FindMember("Window");
    if (window == document.MemberEnd())
        return settings;
    // Builds the exception for the caller to throw. The place given is that of the key's name, so
    // an error in a value points at its key.
    auto refused = [&aFile](const rapidjson::Value& aName, const std::string& aWhy) {
        return std::runtime_error(fmt::format("Unable to open the game window! '{}': {}", aFile.PlaceOf(aName), aWhy));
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
        // Copies by length, so a title with a zero byte in it is kept whole.
        settings.myTitle.assign(title->value.GetString(), title->value.GetStringLength());
    }
    if (const auto size = section.FindMember("DefaultSize"); size != section.MemberEnd())
    {
        const rapidjson::Value& value = size->value;
        if (!value.IsArray())
            throw refused(size->name, fmt::format("\"Window\"/\"DefaultSize\" is {}, not [width, height] in pixels.",
                                                  RunSettingsFile::KindOf(value)));
        // For example [1280] is refused as 1 value, and [640, 480, 32] as 3 values.
        if (value.Size() != 2)
            throw refused(size->name, fmt::format("\"Window\"/\"DefaultSize\" holds {} value{}, not 2: [width, "
                                                  "height] in pixels.",
                                                  value.Size(), value.Size() == 1 ? "" : "s"));
        const char* sides[] = {"width", "height"};
        unsigned pixels[2] = {};
        for (rapidjson::SizeType i = 0; i < 2; ++i)
        {
            // 320.0 is 320, as the engine's readers of a whole number take it (JsonIs::WholeNumber).
            const double side = value[i].IsNumber() ? value[i].GetDouble() : 0.0;
            // With MinSide 4 and MaxSide 8192, 320.0 passes and 320.5 fails the truncation test.
            // The values 2 and -1 fall below the range, 10000 falls above it, and a string fails
            // as no number.
            if (!value[i].IsNumber() || side != std::trunc(side) || side < MinSide || side > MaxSide)
                throw refused(size->name, fmt::format("\"Window\"/\"DefaultSize\": the {} is {}, not a whole number "
                                                      "from {} (the smallest side the renderer opens) to {}.",
                                                      sides[i], SideText(value[i]), MinSide, MaxSide));
            // The checks above leave a whole number from 4 to 8192, so the conversion is exact.
            pixels[i] = static_cast<unsigned>(side);
        }
        settings.myWidth = pixels[0];
        settings.myHeight = pixels[1];
    }
    return settings;
}
