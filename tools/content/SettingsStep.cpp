// Settings.json in the run folder. The asset root is written relative to the run folder: for the
// game's build/bin, two levels below the repository, that is "../../Assets". Written as plain json,
// which every reader of the file takes (it also takes comments a person adds).

#include "ContentStep.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
constexpr const char* SettingsTemplate = R"({
    "Window": {
        "StartInFullscreen": false,
        "Title": "Drennick_Tolvane",
        "DefaultSize": [1280, 720]
    },
    "Assets": {
        "RootPath": "@ROOT@"
    }
}
)";

std::string JsonEscaped(const std::string& aText)
{
    std::string out;
    for (char c : aText)
    {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}
} // namespace

VIMO_CONTENT_STEP(Settings, 1)
{
    const std::string root = std::filesystem::relative(aContext.myAssetsDir, aContext.myRunDir).generic_string();
    std::string settingsJson = SettingsTemplate;
    settingsJson.replace(settingsJson.find("@ROOT@"), 6, JsonEscaped(root));

    rapidjson::Document check;
    check.Parse<rapidjson::kParseIterativeFlag>(settingsJson.c_str());
    if (check.HasParseError())
    {
        std::fprintf(stderr, "vimo_content: Settings.json is not json: %s\n",
                     rapidjson::GetParseError_En(check.GetParseError()));
        return false;
    }
    return Content::WriteFileIfChanged(aContext.myRunDir / "Settings.json", settingsJson);
}
