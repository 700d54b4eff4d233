// The levels' and gyms' UI layouts: Assets/UI/LevelTemplate.json's objects for each entry of its
// "Levels", with that level's parts applied (the "LevelTitle" texture), written to
// Generated/UI/UI_<short name>.json, which a level's population loads by its short name.

#include "ContentStep.h"
#include "JsonSourceError.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

// Reads the UI template, checks that it has an "Objects" array and a "Levels" object, and for each
// level writes a copy of the template without "Levels". In that copy, every object named
// "LevelTitle" gets the level's texture as its "Overwrite"/"AlbedoTexture". A level without a
// string "LevelTitle" is reported and skipped, while the other levels are still written. The step
// returns false if any level failed.
VIMO_CONTENT_STEP(LevelUI, 29)
{
    const std::filesystem::path templateFile = aContext.myAssetsDir / "UI" / "LevelTemplate.json";
    nlohmann::json levelTemplate;
    std::string error;
    if (!JsonSourceError::ReadFile(templateFile, levelTemplate, error))
    {
        std::fprintf(stderr, "vimo_content: %s\n", error.c_str());
        return false;
    }
    if (!levelTemplate.is_object() || !levelTemplate.contains("Objects") || !levelTemplate["Objects"].is_array() ||
        !levelTemplate.contains("Levels") || !levelTemplate["Levels"].is_object())
    {
        std::fprintf(stderr, "vimo_content: %s is not a json object with \"Objects\" and \"Levels\"\n",
                     templateFile.string().c_str());
        return false;
    }

    bool ok = true;
    for (const auto& [level, parts] : levelTemplate["Levels"].items())
    {
        // Each level starts from a fresh copy of the template, so one level's overwrite never
        // carries into the next level's layout.
        nlohmann::json layout = levelTemplate;
        layout.erase("Levels");
        if (!parts.is_object() || !parts.contains("LevelTitle") || !parts["LevelTitle"].is_string())
        {
            std::fprintf(stderr, "vimo_content: %s: level %s has no \"LevelTitle\" texture\n",
                         templateFile.string().c_str(), level.c_str());
            ok = false;
            continue;
        }
        for (nlohmann::json& object : layout["Objects"])
        {
            if (object.value("Name", std::string()) == "LevelTitle")
                object["Overwrite"]["AlbedoTexture"] = parts["LevelTitle"];
        }
        // The write comes before "&& ok" so that an earlier failure does not short-circuit it:
        // every level is still written, and ok stays false.
        ok = Content::WriteFileIfChanged(aContext.myGeneratedDir / "UI" / ("UI_" + level + ".json"),
                                         layout.dump(4) + "\n") &&
             ok;
    }
    return ok;
}
