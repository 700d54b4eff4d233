// Settings.json in the run folder. The game runs from build/bin, two levels below the repository,
// so the asset root is "../../Assets". Strict json: the window settings are read without comment
// support.

#include "ContentStep.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>

namespace
{
constexpr const char* SettingsJson = R"({
    "Window": {
        "StartInFullscreen": false,
        "Title": "Drennick_Tolvane",
        "DefaultSize": [1280, 720]
    },
    "Assets": {
        "RootPath": "../../Assets"
    }
}
)";
} // namespace

VIMO_CONTENT_STEP(Settings, 1)
{
    rapidjson::Document check;
    check.Parse<rapidjson::kParseDefaultFlags>(SettingsJson);
    if (check.HasParseError())
    {
        std::fprintf(stderr, "vimo_content: Settings.json is not strict json: %s\n",
                     rapidjson::GetParseError_En(check.GetParseError()));
        return false;
    }
    return Content::WriteFileIfChanged(aContext.myRunDir / "Settings.json", SettingsJson);
}
