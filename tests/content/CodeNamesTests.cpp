// The names the game's own code resolves in content: each case is a shipped file with one edit an
// author could make (a rename, a changed kind), refused with one report at the entry that holds
// the renamed name, naming what the code reads and the name as the file now writes it. And the
// code reads those names only through its tables: a source that asks for one by a literal of its
// own fails here.

#include "CodeNames.h"

#include "assets/CodeAssetNames.h"
#include "assets/FileContents.h"
#include "assets/LevelAsset.h"
#include "audio/SoundEventNames.h"
#include "game/LevelSceneTable.h"
#include "game/MenuSceneLevels.h"
#include "gameplay/player/PlayerSequenceNames.h"
#include "ui/UICodeNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path AssetsDir = VIMO_ASSETS_DIR;
const std::filesystem::path SourcesDir = VIMO_SOURCES_DIR;

struct NameCase
{
    const char* myName;
    const char* myFile; // under Assets
    std::string myFind; // its first occurrence is replaced
    std::string myReplace;
    std::string myReport; // after the file's path, up to the end of the first line
};

std::vector<std::string> CheckWith(const NameCase& aCase)
{
    std::string text;
    EXPECT_EQ(FileContents::ReadAll(AssetsDir / aCase.myFile, text), FileContents::ReadResult::Ok) << aCase.myFile;
    const std::size_t at = text.find(aCase.myFind);
    EXPECT_NE(at, std::string::npos) << aCase.myFile << " no longer holds " << aCase.myFind;
    if (at != std::string::npos)
        text.replace(at, aCase.myFind.size(), aCase.myReplace);
    return CodeNames::Check(AssetsDir, {{aCase.myFile, text}});
}

// Edits of several files at once: each file's first occurrence of the text replaced.
struct FileEdit
{
    const char* myFile; // under Assets
    std::string myFind;
    std::string myReplace;
};

std::vector<std::string> CheckWith(const std::vector<FileEdit>& someEdits)
{
    GraphNames::EditedTexts texts;
    for (const FileEdit& edit : someEdits)
    {
        auto found = texts.find(edit.myFile);
        if (found == texts.end())
        {
            std::string text;
            EXPECT_EQ(FileContents::ReadAll(AssetsDir / edit.myFile, text), FileContents::ReadResult::Ok);
            found = texts.emplace(edit.myFile, std::move(text)).first;
        }
        const std::size_t at = found->second.find(edit.myFind);
        EXPECT_NE(at, std::string::npos) << edit.myFile << " no longer holds " << edit.myFind;
        if (at != std::string::npos)
            found->second.replace(at, edit.myFind.size(), edit.myReplace);
    }
    return CodeNames::Check(AssetsDir, texts);
}

std::string ReadText(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(CodeNames, TheShippedContentGivesEveryNameTheCodeReads)
{
    EXPECT_EQ(CodeNames::Check(AssetsDir), std::vector<std::string>{});
}

TEST(CodeNames, EachNameTheContentNoLongerGivesIsOneReportAtItsPlace)
{
    const NameCase cases[] = {
        {"GameButton", "Input/INPUT_Game.jsonc", "\"Name\": \"Interact\"", "\"Name\": \"Interactt\"",
         ":6:19: the game's code (gameplay/GameInputNames.h) reads the button \"Interact\", which INPUT_Game does "
         "not give; the nearest button here is \"Interactt\""},
        {"UIButton", "Input/INPUT_UI.jsonc", "\"Name\": \"UI_Primary\"", "\"Name\": \"UI_Primry\"",
         ":4:19: the game's code (ui/UIInput.h) reads the button \"UI_Primary\", which INPUT_UI does not give; the "
         "nearest button here is \"UI_Primry\""},
        {"EnginePlanar", "Input/INPUT_Engine.jsonc", "\"Name\": \"Freecam_Look\"", "\"Name\": \"Freecam_Lok\"",
         ":25:19: the game's code (gameplay/GameInputNames.h) reads the planar \"Freecam_Look\", which INPUT_Engine "
         "does not give; the nearest planar here is \"Freecam_Lok\""},
        {"PauseButton", "Input/INPUT_Game.jsonc", "{ \"Name\": \"Pause\",", "{ \"Name\": \"Paused\",",
         ":17:19: the game's code (gameplay/GameInputNames.h) reads the button \"Pause\", which INPUT_Game does "
         "not give; the nearest button here is \"Paused\""},
        {"LoadingBar", "UI/UI_Loading.json", "\"Progress_Bar_Filler\"", "\"Progress_Bar_Fill\"",
         ":16:21: the game's code (ui/UICodeNames.h) reads the \"Visual\" object \"Progress_Bar_Filler\", which "
         "UI_Loading does not give; the nearest \"Visual\" object here is \"Progress_Bar_Fill\""},
        {"LevelCheckpoint", "UI/LevelTemplate.json", "\"Name\": \"Checkpoint\"", "\"Name\": \"CheckPoint\"",
         ":10:18: the game's code (ui/UICodeNames.h) reads the \"Visual\" object \"Checkpoint\", which "
         "LevelTemplate does not give; the nearest \"Visual\" object here is \"CheckPoint\""},
        {"LevelDeathScreen", "UI/LevelTemplate.json", "\"Name\": \"DeathScreen\"", "\"Name\": \"Death_Screen\"",
         ":9:18: the game's code (ui/UICodeNames.h) reads the \"Visual\" object \"DeathScreen\", which "
         "LevelTemplate does not give; the nearest \"Visual\" object here is \"Death_Screen\""},
        // A visual made a button: GetVisual does not find it.
        {"VisualOfAnotherType", "UI/UI_Loading.json",
         "\"Name\": \"Progress_Bar_Filler\",\n            \"Type\": \"Visual\"",
         "\"Name\": \"Progress_Bar_Filler\",\n            \"Type\": \"Button\"",
         ":16:21: the game's code (ui/UICodeNames.h) reads the \"Visual\" object \"Progress_Bar_Filler\", which "
         "UI_Loading does not give; it is a button (an object of another \"Type\" than \"Visual\") here"},
        {"OptionsTick", "UI/UI_OptionsMenu.json", "\"Name\": \"VSyncToggle\"", "\"Name\": \"VsyncToggle\"",
         ":510:21: the game's code (ui/UICodeNames.h) reads the button (an object of another \"Type\" than "
         "\"Visual\") \"VSyncToggle\", which UI_OptionsMenu does not give; the nearest button (an object of another "
         "\"Type\" than \"Visual\") here is \"VsyncToggle\""},
        // The player stops its trail by the emitter's name.
        {"EmitterName", "Particles/PES_GlitterTrail.json", "\"Name\": \"GlitterTrail\"", "\"Name\": \"GlitterTrial\"",
         ":2:13: the game's code (assets/CodeAssetNames.h) stops and restarts the emitter \"GlitterTrail\" of "
         "PES_GlitterTrail, whose \"Name\" is \"GlitterTrial\""},
        {"BankEvent", "Audio/Master.bank.json", "\"event:/Player/Jump\"", "\"event:/Player/Jmp\"",
         ":873:12: the game's code (audio/SoundEventNames.h) reads the event \"event:/Player/Jump\", which "
         "Master.bank does not give; the nearest event here is \"event:/Player/Jmp\""},
        {"SpokenLineEvent", "Audio/Master.bank.json", "\"event:/Custom/FirstDeath\"", "\"event:/Custom/FirstDeth\"",
         ":1440:12: the game's code (audio/SoundEventNames.h) reads the event \"event:/Custom/FirstDeath\", which "
         "Master.bank does not give; the nearest event here is \"event:/Custom/FirstDeth\""},
        {"BankParameter", "Audio/Master.bank.json", "\"name\": \"Panel\"", "\"name\": \"Panels\"",
         ":42:12: the game's code (audio/SoundEventNames.h) reads the parameter \"Panel\", which Master.bank does "
         "not give; the nearest parameter here is \"Panels\""},
    };
    for (const NameCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.myName);
        const std::vector<std::string> reports = CheckWith(testCase);
        ASSERT_EQ(reports.size(), 1u) << (reports.empty() ? "" : reports.front());
        const std::string path = (AssetsDir / testCase.myFile).generic_string();
        EXPECT_EQ(reports.front().substr(0, reports.front().find('\n')), path + testCase.myReport);
    }
}

// The game merges its input maps, the first map added keeping a name of one kind (INPUT_Engine,
// INPUT_UI, INPUT_Game): a name bound as one kind in two maps is refused at the one that binds
// nothing, naming the one the game keeps; a name the code reads may be bound in any of the maps.
TEST(CodeNames, TheInputMapsAreCheckedAsTheGameMergesThem)
{
    const std::string game = (AssetsDir / "Input/INPUT_Game.jsonc").generic_string();
    const std::string ui = (AssetsDir / "Input/INPUT_UI.jsonc").generic_string();
    const std::string engine = (AssetsDir / "Input/INPUT_Engine.jsonc").generic_string();
    const std::string focus = "        { \"Name\": \"FocusCamera\", \"KeyboardKey\": [\"F\"], \"MouseKey\": "
                              "[\"MOUSE_MIDDLE\"], \"GamepadKey\": [\"STICK_CLICK_RIGHT\"] },\n";
    const std::string engineButtons = "\"Buttons\": [\n";
    struct MergeCase
    {
        const char* myName;
        std::vector<FileEdit> myEdits;
        std::string myReport; // the whole first line; empty: none
    };
    const MergeCase cases[] = {
        // SPACE and the pad's SOUTH no longer jump: the UI map's "Jump" answers.
        {"JumpInTheUIMap",
         {{"Input/INPUT_UI.jsonc", "\"Buttons\": [\n",
           "\"Buttons\": [\n        { \"Name\": \"Jump\", \"KeyboardKey\": [\"J\"] },\n"}},
         game + ":4:19: the button \"Jump\" is bound in INPUT_UI too, at " + ui +
             ":4:19: the game merges the input maps, INPUT_UI before INPUT_Game, and keeps the first button of a name, "
             "so this one binds nothing"},
        // An axis a planar of the game map reads, shadowed by the engine map's.
        {"AxisInTheEngineMap",
         {{"Input/INPUT_Engine.jsonc", "\"Axes\": [\n",
           "\"Axes\": [\n        { \"Name\": \"Move_X\", \"Keyboard\": { \"PositiveKey\": [\"L\"] } },\n"}},
         game + ":20:19: the axis \"Move_X\" is bound in INPUT_Engine too, at " + engine +
             ":9:19: the game merges the input maps, INPUT_Engine before INPUT_Game, and keeps the first axis of a "
             "name, so this one binds nothing"},
        // Copied to the engine map and left in the game's.
        {"FocusCameraInBoth",
         {{"Input/INPUT_Engine.jsonc", engineButtons, engineButtons + focus}},
         game + ":16:19: the button \"FocusCamera\" is bound in INPUT_Engine too, at " + engine +
             ":5:19: the game merges the input maps, INPUT_Engine before INPUT_Game, and keeps the first button of a "
             "name, "
             "so this one binds nothing"},
        // Moved: the merged maps still give it.
        {"FocusCameraMoved",
         {{"Input/INPUT_Game.jsonc", focus, ""}, {"Input/INPUT_Engine.jsonc", engineButtons, engineButtons + focus}},
         ""},
        // The same name as another kind binds another table of the input system.
        {"JumpAxisInTheUIMap",
         {{"Input/INPUT_UI.jsonc", "\"Axes\": [\n",
           "\"Axes\": [\n        { \"Name\": \"Jump\", \"Keyboard\": { \"PositiveKey\": [\"J\"] } },\n"}},
         ""},
        // Moved out of every map: refused at its own map's list, as before.
        {"FocusCameraGone",
         {{"Input/INPUT_Game.jsonc", focus, ""}},
         game + ":3:5: the game's code (gameplay/GameInputNames.h) reads the button \"FocusCamera\", which "
                "INPUT_Game does not give (no \"Buttons\" entry has the \"Name\" \"FocusCamera\")"},
    };
    for (const MergeCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.myName);
        const std::vector<std::string> reports = CheckWith(testCase.myEdits);
        if (testCase.myReport.empty())
        {
            EXPECT_EQ(reports, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(reports.size(), 1u) << (reports.empty() ? "" : reports.front());
        if (!reports.empty())
        {
            EXPECT_EQ(reports.front().substr(0, reports.front().find('\n')), testCase.myReport);
        }
    }
}

// The game's code names input actions, UI objects, sound events, assets, the menus' levels and the
// tags it finds one object by only through its tables: a literal in a call that resolves one that no
// table holds, or an input name hashed from a literal, is a name the content build does not check.
TEST(CodeNames, TheCodeAsksForNoNameOutsideItsTables)
{
    std::set<std::string> inputNames;
    const std::regex bindingName(R"re("Name"\s*:\s*"([^"]+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(AssetsDir / "Input"))
    {
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), bindingName), end; it != end; ++it)
            inputNames.insert((*it)[1]);
    }
    ASSERT_TRUE(inputNames.count("Jump"));
    std::set<std::string> eventEnds;
    std::set<std::string> events;
    for (std::string_view event : SoundEventNames::Events)
    {
        events.emplace(event);
        eventEnds.emplace(event.substr(event.rfind('/') + 1));
    }
    for (std::string_view line : SoundEventNames::CustomLines)
        events.insert("event:/Custom/" + std::string(line));

    const std::regex inputCall(R"re((IsButton(Pressed|Held|Released)|GetAxis|GetPlanar|GetSpatial)\(\s*"([^"]*)")re");
    const std::regex hashed(R"re((StringId|NameHash|TStringHash<char>|Hash)\s*(\w+\s*)?[\(\{]\s*"([^"]+)")re");
    const std::regex uiCall(R"re((GetVisual|GetButton|FadeInVisual|FadeOutVisual|SelectButton)\(\s*"([^"]*)")re");
    const std::regex soundCall(R"re((PlaySound|StopSound)\(\s*"([^"]+)")re");
    const std::regex eventPath(R"re("(event:/[\w/]*\w)")re");
    const std::regex assetCall(R"re(GetAsset<(\w+)>\(\s*"([^"]+)"\s*[,)])re");
    // The player's ground and timed effects name their emitter as a spawned one does.
    const std::regex emitterSpawn(
        R"re((?:SpawnParticleEffect\(|SpawnGroundEffect\(|AddTimedEmitter\([^,()]*,)\s*"([^"]+)"\s*[,)])re");
    const std::regex emitterCall(R"re((Stop|Restart)Emitter\(\s*"([^"]*)")re");
    // A material the code names, whichever helper loads it.
    const std::regex materialName(R"re("(M_\w+)")re");
    // A model, clip or texture the code names, each of the one type its prefix means.
    const std::regex namedAsset(R"re("((SK|SM|A|T)_[A-Z]\w*[a-z0-9]\w*)")re");
    const std::map<std::string, std::string> namedTypes = {
        {"SK", "AnimatedModelAsset"}, {"SM", "StaticModelAsset"}, {"A", "AnimationAsset"}, {"T", "TextureAsset"}};
    const std::regex tagCall(R"re(FindGameObjectWithTag\(\s*"([^"]*)")re");
    const std::regex menuLevel(R"re(LoadMenu\(\s*"([^"]*)")re");
    std::set<std::pair<std::string, std::string>> assets;
    for (const CodeAssetName& name : CodeAssetNames::Names)
        assets.emplace(name.myType, name.myName);
    const std::set<std::string> tables = {"gameplay/GameInputNames.h", "ui/UIInput.h", "ui/UICodeNames.h",
                                          "audio/SoundEventNames.h", "assets/CodeAssetNames.h"};
    std::vector<std::string> faults;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcesDir))
    {
        const std::string extension = entry.path().extension().string();
        const std::string file = entry.path().lexically_relative(SourcesDir).generic_string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") || tables.count(file))
            continue;
        const std::string text = ReadText(entry.path());
        // Line by line, and a pattern only on a line with its word: the whole tree in well under a second.
        std::vector<std::string> lines;
        for (std::size_t start = 0, end = 0; start < text.size(); start = end + 1)
        {
            end = std::min(text.find('\n', start), text.size());
            // A name in a comment is loaded by nothing.
            const std::size_t first = text.find_first_not_of(" \t", start);
            if (text.find('"', start) < end && text.compare(first, 2, "//") != 0)
                lines.push_back(text.substr(start, end - start));
        }
        const auto each = [&](const std::regex& aPattern, std::initializer_list<const char*> someWords, auto&& aFault) {
            for (const std::string& line : lines)
            {
                if (std::none_of(someWords.begin(), someWords.end(),
                                 [&](const char* aWord) { return line.find(aWord) != std::string::npos; }))
                    continue;
                for (std::sregex_iterator it(line.begin(), line.end(), aPattern), end; it != end; ++it)
                {
                    if (const std::string why = aFault(*it); !why.empty())
                        faults.push_back(file + ": " + (*it)[0].str() + ": " + why);
                }
            }
        };
        each(inputCall, {"IsButton", "GetAxis", "GetPlanar", "GetSpatial"},
             [](const std::smatch&) { return "an input action by a literal"; });
        each(hashed, {"Hash", "StringId"}, [&](const std::smatch& aMatch) {
            return inputNames.count(aMatch[3]) ? "an input action hashed from a literal" : "";
        });
        each(uiCall, {"Visual(", "Button("}, [](const std::smatch&) { return "a UI object by a literal"; });
        each(tagCall, {"WithTag("}, [](const std::smatch&) {
            return "one object by a tag written as a literal, not a name of gameplay/OneObjectTags.h";
        });
        each(soundCall, {"Sound("}, [&](const std::smatch& aMatch) {
            return eventEnds.count(aMatch[2]) ? "" : "a sound event that ends no path of audio/SoundEventNames.h";
        });
        each(eventPath, {"event:/"}, [&](const std::smatch& aMatch) {
            return events.count(aMatch[1]) ? "" : "a sound event that is no path of audio/SoundEventNames.h";
        });
        each(emitterSpawn, {"SpawnParticleEffect(", "SpawnGroundEffect(", "AddTimedEmitter("},
             [&](const std::smatch& aMatch) {
                 return assets.count({"ParticleEmitterAsset", aMatch[1].str()})
                            ? ""
                            : "an emitter that is no row of assets/CodeAssetNames.h";
             });
        each(menuLevel, {"LoadMenu("}, [](const std::smatch&) {
            return "a menu's level by a literal, not a row of game/MenuSceneLevels.h, whose layout the content "
                   "build checks";
        });
        each(materialName, {"\"M_"}, [&](const std::smatch& aMatch) {
            return assets.count({"MaterialAsset", aMatch[1].str()})
                       ? ""
                       : "a material that is no row of assets/CodeAssetNames.h";
        });
        each(namedAsset, {"\"SK_", "\"SM_", "\"A_", "\"T_"}, [&](const std::smatch& aMatch) {
            // The level scene's "SM_Cogwheel" and its like begin the names of level objects, not models.
            if (file == "game/LevelScene.cpp")
                return "";
            return assets.count({namedTypes.at(aMatch[2].str()), aMatch[1].str()})
                       ? ""
                       : "a model, clip or texture that is no row of assets/CodeAssetNames.h";
        });
        each(emitterCall, {"Emitter("}, [](const std::smatch&) { return "an emitter's name by a literal"; });
        each(assetCall, {"GetAsset<"}, [&](const std::smatch& aMatch) {
            return assets.count({aMatch[1].str(), aMatch[2].str()})
                       ? ""
                       : "an asset that is no row of assets/CodeAssetNames.h";
        });
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// An asset the code loads by name, renamed in the tree (a source's, or one a step writes with the
// levels' references following it): the report names the type the code asks for and the asset's
// new name.
TEST(CodeNames, AnAssetTheCodeLoadsThatTheTreeLacksIsReportedWithTheNearest)
{
    EXPECT_EQ(CodeNames::CheckAssets(AssetsDir), std::vector<std::string>{});

    struct Rename
    {
        const char* myFile; // the asset as renamed, under the tree
        const char* myName; // as the code loads it
        const char* myKind;
        const char* myNearest;
    };
    const Rename renames[] = {
        {"Materials/M_LeverHandel.json", "M_Leverhandle", "material", "M_LeverHandel"},
        {"Generated/Models/SM_LeverBase.bm", "SM_Lever_Base", "static model", "SM_LeverBase"},
        {"Generated/Characters/SK_Watchman.bm", "SK_Watcher", "animated model", "SK_Watchman"},
        {"Generated/Characters/A_Watcher_Chasing.ba", "A_Watcher_Chase", "animation", "A_Watcher_Chasing"},
        {"Generated/Textures/T_DefaultTexture_Colour.dds", "T_DefaultTexture_C", "texture", "T_DefaultTexture_Colour"},
    };
    const std::filesystem::path tree = std::filesystem::temp_directory_path() / "vimo_code_assets";
    for (const Rename& rename : renames)
    {
        SCOPED_TRACE(rename.myFile);
        std::filesystem::remove_all(tree);
        std::filesystem::create_directories((tree / rename.myFile).parent_path());
        std::ofstream(tree / rename.myFile) << "{}";
        std::vector<std::string> found;
        for (const std::string& report : CodeNames::CheckAssets(tree))
        {
            if (report.find("\"" + std::string(rename.myName) + "\"") != std::string::npos)
                found.push_back(report);
        }
        EXPECT_EQ(found, std::vector<std::string>{
                             tree.generic_string() + ": the game's code (assets/CodeAssetNames.h) loads the " +
                             rename.myKind + " \"" + rename.myName + "\", which is no " + rename.myKind +
                             " of the assets; the nearest is \"" + rename.myNearest + "\""});
    }
    std::filesystem::remove_all(tree);
}

// The content check (RequiredContent.json) loads every name the game relies on as the game does:
// each name of the code's tables is one of its rows (an asset by its name less the extension).
TEST(CodeNames, EveryNameOfTheTablesIsARowOfTheContentCheck)
{
    const nlohmann::json manifest =
        nlohmann::json::parse(ReadText(std::filesystem::path(VIMO_TEST_DATA_DIR) / "RequiredContent.json"));
    std::set<std::pair<std::string, std::string>> rows;
    for (const nlohmann::json& row : manifest.at("rows"))
        rows.emplace(row.at("kind").get<std::string>(),
                     row.value("layout", std::string()) + "/" + row.at("name").get<std::string>());
    std::vector<std::string> missing;
    const auto expect = [&](const std::string& aKind, const std::string& aName) {
        if (!rows.count({aKind, aName}))
            missing.push_back(aKind + " " + aName);
    };
    for (const CodeAssetName& name : CodeAssetNames::Names)
        expect(std::string(name.myType), "/" + std::filesystem::path(name.myName).replace_extension().string());
    for (const char* name : PlayerSequenceNames::Names)
        expect("CameraSequenceAsset", "/" + std::string(name));
    for (std::string_view event : SoundEventNames::Events)
        expect("SoundEvent", "/" + std::string(event));
    for (std::string_view line : SoundEventNames::CustomLines)
        expect("SoundEvent", "/event:/Custom/" + std::string(line));
    // Each scene's level, and the layout it loads by the level's name.
    const auto scene = [&](const char* aLevel) {
        expect("LevelAsset", "/" + std::string(aLevel));
        expect("UILayoutAsset", "/UI_" + LevelAsset::MakeShortName(std::string(aLevel) + ".bl"));
    };
    for (const MenuSceneLevel& menu : MenuSceneLevels::Rows)
        scene(menu.myLevel);
    for (const LevelSceneRow& row : GetLevelSceneRows())
        scene(row.myLevel);
    // A level's layout is checked as the first level's.
    for (const UIObjectName* name : UICodeNames::Names)
        expect("UIObject",
               (name->myLayout == LevelUI::Layout ? std::string("UI_Level1") : std::string(name->myLayout)) + "/" +
                   name->myName);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// Each scene with a UI loads "UI_<its level's name>": a menu's layout renamed, or a level the
// template no longer lists, builds nothing the game finds. Refused at the nearest name's place.
TEST(CodeNames, EveryLayoutASceneLoadsByItsNameIsThere)
{
    const std::filesystem::path tree = std::filesystem::temp_directory_path() / "vimo_scene_layouts";
    std::filesystem::remove_all(tree);
    std::filesystem::create_directories(tree / "Generated");
    std::filesystem::copy(AssetsDir / "UI", tree / "UI", std::filesystem::copy_options::recursive);
    std::filesystem::copy(AssetsDir / "Generated" / "UI", tree / "Generated" / "UI",
                          std::filesystem::copy_options::recursive);
    std::filesystem::rename(tree / "UI" / "UI_CreditsMenu.json", tree / "UI" / "UI_Credits.json");
    // A level left out of the template: its layout is written no more.
    std::filesystem::remove(tree / "Generated" / "UI" / "UI_ScriptGym.json");
    std::string levelTemplate;
    ASSERT_EQ(FileContents::ReadAll(tree / "UI" / "LevelTemplate.json", levelTemplate), FileContents::ReadResult::Ok);
    const std::string scriptGym = "        \"ScriptGym\": {\"LevelTitle\": \"T_UI_LevelTitle_ScriptGym\"},\n";
    ASSERT_NE(levelTemplate.find(scriptGym), std::string::npos);
    levelTemplate.erase(levelTemplate.find(scriptGym), scriptGym.size());
    std::ofstream(tree / "UI" / "LevelTemplate.json", std::ios::binary | std::ios::trunc) << levelTemplate;
    std::vector<std::string> layouts;
    for (const std::string& report : CodeNames::Check(tree))
    {
        if (report.find("loads the layout") != std::string::npos)
            layouts.push_back(report.substr(0, report.find('\n')));
    }
    std::filesystem::remove_all(tree);
    EXPECT_EQ(layouts, (std::vector<std::string>{
                           tree.generic_string() +
                               "/UI/UI_Credits.json:2:18: the game's code (game/MenuSceneLevels.h) loads the layout "
                               "\"UI_CreditsMenu\" for the scene \"CreditsMenu\", which is no UI layout of the "
                               "assets; the nearest is \"UI_Credits\"",
                           tree.generic_string() +
                               "/UI/LevelTemplate.json:39:5: the game's code (game/LevelSceneTable.cpp) loads the "
                               "layout \"UI_ScriptGym\" for the scene \"ScriptGym\", which is no UI layout of the "
                               "assets: LevelTemplate.json gives no level \"ScriptGym\"",
                       }));
}

// The game finds each input map by its name in any folder: the engine's map moved into a folder of
// its own is merged as before, a name bound there and in the game's map refused at the game's.
TEST(CodeNames, AnInputMapInAFolderIsMergedWhereTheGameFindsIt)
{
    const std::filesystem::path tree = std::filesystem::temp_directory_path() / "vimo_code_input_folders";
    std::filesystem::remove_all(tree);
    std::filesystem::create_directories(tree / "Input" / "Engine");
    std::filesystem::copy_file(AssetsDir / "Input/INPUT_UI.jsonc", tree / "Input/INPUT_UI.jsonc");
    std::filesystem::copy_file(AssetsDir / "Input/INPUT_Game.jsonc", tree / "Input/INPUT_Game.jsonc");
    const std::filesystem::path engine = tree / "Input/Engine/INPUT_Engine.jsonc";
    std::string text = ReadText(AssetsDir / "Input/INPUT_Engine.jsonc");
    const auto inputReports = [&] {
        std::ofstream(engine, std::ios::binary | std::ios::trunc) << text;
        std::vector<std::string> reports;
        for (const std::string& report : CodeNames::Check(tree))
        {
            if (report.find("INPUT_") != std::string::npos)
                reports.push_back(report.substr(0, report.find('\n')));
        }
        return reports;
    };
    EXPECT_EQ(inputReports(), std::vector<std::string>{});
    const std::string buttons = "\"Buttons\": [\n";
    ASSERT_NE(text.find(buttons), std::string::npos);
    text.insert(text.find(buttons) + buttons.size(), "        { \"Name\": \"Jump\", \"KeyboardKey\": [\"J\"] },\n");
    const std::vector<std::string> reports = inputReports();
    std::filesystem::remove_all(tree);
    EXPECT_EQ(reports, std::vector<std::string>{
                           (tree / "Input/INPUT_Game.jsonc").generic_string() +
                           ":4:19: the button \"Jump\" is bound in INPUT_Engine too, at " + engine.generic_string() +
                           ":5:19: the game merges the input maps, INPUT_Engine before INPUT_Game, and keeps the first "
                           "button of a name, so this one binds nothing"});
}
