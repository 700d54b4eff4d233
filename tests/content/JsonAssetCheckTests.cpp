// The json assets read at build time as the game reads them: each broken file is one report with
// file:line:column, the line and a caret (or the file and the loader's words when the message
// names no place), and every json asset the repository ships loads cleanly.

#include "JsonAssetCheck.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/FileContents.h"
#include "assets/InputMapAsset.h"
#include "assets/JsonKeys.h"
#include "assets/UnknownKeys.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "scripting/ScriptGraphWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path Fixtures = std::filesystem::path(VIMO_TEST_DATA_DIR) / "json";

TEST(JsonAssetCheck, EachBrokenFileIsOneReportWithWhereItBreaks)
{
    const struct
    {
        const char* myFile;
        std::string myReport; // after the path
    } cases[] = {
        // Syntax: where the game's reader stops.
        {"M_MissingComma.json", ":3:5: not valid json: Missing a comma or '}' after an object member.\n"
                                "        \"PSO\": {\n"
                                "        ^"},
        {"PES_MissingComma.json", ":4:5: not valid json: Missing a comma or '}' after an object member.\n"
                                  "        \"MaterialName\": \"M_VFX_Sparks\",\n"
                                  "        ^"},
        {"UI_MissingComma.json", ":8:13: not valid json: Missing a comma or '}' after an object member.\n"
                                 "                \"Position\": [960, 880],\n"
                                 "                ^"},
        {"CSQ_MissingComma.json", ":7:5: not valid json: Missing a comma or '}' after an object member.\n"
                                  "        \"SequenceType\": 1,\n"
                                  "        ^"},
        {"INPUT_MissingComma.jsonc",
         ":4:52: not valid json: Missing a comma or '}' after an object member.\n"
         "            { \"Name\": \"Jump\", \"KeyboardKey\": [\"SPACE\"] \"GamepadKey\": [\"SOUTH\"] },\n"
         "                                                       ^"},
        {"Audio/Lines.json", ":3:3: not valid json: Missing a comma or '}' after an object member.\n"
                             "      \"FirstLever\": \"A lever!\"\n"
                             "      ^"},
        // Values: what the reader's declaration refuses, at the value; else the loader's own line, at the
        // member or string it names.
        {"M_DomainAsText.json", ":4:19: PSO: \"Domain\" \"one\" is not an integer from 0 to 3\n"
                                "            \"Domain\": \"one\",\n"
                                "                      ^"},
        {"PES_SpawnAmountAsText.json", ":6:20: \"SpawnAmount\" \"many\" is not an integer from 0 to 1000000\n"
                                       "        \"SpawnAmount\": \"many\",\n"
                                       "                       ^"},
        // A name the parser looks up in its table, with the nearest of the table's.
        {"INPUT_MisspeltKey.jsonc",
         ":4:43: Buttons[0]: \"KeyboardKey\" \"SPACEE\" is no key; did you mean \"SPACE\"?\n"
         "            { \"Name\": \"Jump\", \"KeyboardKey\": [\"SPACEE\"], \"GamepadKey\": [\"SOUTH\"] },\n"
         "                                              ^"},
        {"CSQ_UnknownFocus.json", ":9:5: \"FocusType\" 7 is not an integer from 0 to 1\n"
                                  "        \"FocusType\": 7,\n"
                                  "        ^"},
        // A member the loader requires, at the object that lacks it.
        {"UI_NoType.json", ":6:13: Objects[0]: \"Type\" is missing; the reader needs it\n"
                           "                \"Name\": \"Title\",\n"
                           "                ^"},
        // A state by a number: one of its table's.
        {"M_BlendModePastItsTable.json",
         ":6:9: PSO: \"BlendMode\" 7 is not an integer from 0 to 2 or one of Opaque, Alpha, Additive\n"
         "            \"BlendMode\": 7,\n"
         "            ^"},
        {"M_DepthStencilTwo.json",
         ":8:9: PSO: \"DepthStencilState\" 2 is none of ReadWrite (0), ReadOnly (1) and Disabled (3)\n"
         "            \"DepthStencilState\": 2,\n"
         "            ^"},
        // A colour key's part left out, which reads as 0.
        {"PES_ColorKeyWithoutAlpha.json",
         ":12:33: ColorCurve[1].Color: \"A\" is missing; the reader needs it\n"
         "            {\"Time\": 0.3, \"Color\": {\"R\": 1, \"G\": 0.45, \"B\": 0.75}},\n"
         "                                    ^"},
        // A value the reader takes but cannot make an object of.
        {"UI_AspectRatioZero.json",
         ":9:22: Objects[0].Size: \"AspectRatio\" 0 gives the object no size; the reader leaves it out\n"
         "                \"Size\": {\"AspectRatio\": 0, \"Width\": 1920},\n"
         "                         ^"},
        // A name the loader never looks up, with the nearest one it does.
        {"M_MisspeltKey.json",
         ":11:70: Parameters: unknown key \"EmisionStrength\"; did you mean \"EmissionStrength\"?\n"
         "        \"Parameters\": {\"Tint\": {\"r\": 0.8, \"g\": 0.8, \"b\": 0.8, \"a\": 1.0}, \"EmisionStrength\": "
         "4},\n"
         "                                                                         ^"},
        {"PES_MisspeltKey.json", ":18:23: VelocitySpeedCurve[1]: unknown key \"Sped\"; did you mean \"Speed\"?\n"
                                 "            {\"Time\": 0.3, \"Sped\": 140},\n"
                                 "                          ^"},
        {"UI_MisspeltKey.json", ":11:13: Objects[0]: unknown key \"Neighbours\"; did you mean \"Neighbors\"?\n"
                                "                \"Neighbours\": {\"Bottom\": \"Quit\"}\n"
                                "                ^"},
        {"BNSFX_MisspeltKey.json", ":7:17: Buttons[0].SFX: unknown key \"Hoverd\"; did you mean \"Hovered\"?\n"
                                   "                    \"Hoverd\": \"UI/ButtonHover\",\n"
                                   "                    ^"},
        {"CSQ_MisspeltKey.json", ":9:24: KeyFrames[1]: unknown key \"Easeing\"; did you mean \"Easing\"?\n"
                                 "            { \"Time\": 2.0, \"Easeing\": \"InOutQuad\",\n"
                                 "                           ^"},
        {"INPUT_MisspeltAxisKey.jsonc",
         ":4:42: Axes[0].Gamepad: unknown key \"Axes\"; did you mean \"Axis\"?\n"
         "            { \"Name\": \"Move_X\", \"Gamepad\": { \"Axes\": [\"LEFT_STICK_X\"] } }\n"
         "                                             ^"},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = Fixtures / testCase.myFile;
        EXPECT_EQ(JsonAssetCheck::CheckFile(file), std::vector<std::string>{file.generic_string() + testCase.myReport})
            << testCase.myFile;
    }
}

TEST(JsonAssetCheck, EveryShippedJsonAssetLoadsCleanly)
{
    const std::vector<std::filesystem::path> files = JsonAssetCheck::FilesToCheck(VIMO_ASSETS_DIR);
    for (const char* prefix : {"M_", "PES_", "UI_", "BNSFX_", "CSQ_", "INPUT_", "Lines.json", "Labels.json",
                               "Master.bank.json", "LevelTemplate.json"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const auto& aFile) {
            return aFile.filename().string().starts_with(prefix);
        })) << prefix;
    for (const std::filesystem::path& file : files)
    {
        EXPECT_EQ(file.string().find("/Generated/"), std::string::npos) << file;
        EXPECT_FALSE(file.string().ends_with(".level.json") || file.string().ends_with(".graph.json")) << file;
        EXPECT_EQ(JsonAssetCheck::CheckFile(file), std::vector<std::string>{}) << file;
    }
}
// The names of the keys, in each of the game's json asset declarations, that say nothing of the
// value they read: a wrong value there would pass the build unseen.
std::vector<std::string> UndeclaredValues(const JsonKeys& someKeys)
{
    std::vector<std::string> names;
    std::set<const JsonKeys*> seen;
    std::vector<std::pair<const JsonKeys*, std::string>> pending{{&someKeys, ""}};
    while (!pending.empty())
    {
        const auto [keys, where] = pending.back();
        pending.pop_back();
        if (!seen.insert(keys).second)
            continue;
        for (const JsonKey& key : keys->myMembers)
        {
            const std::string path = where + "/" + std::string(key.myName);
            if (key.myIs.myKinds == 0)
                names.push_back(path);
            if (key.myValue != nullptr)
                pending.emplace_back(key.myValue, path);
        }
        if (keys->myEachMember != nullptr)
            pending.emplace_back(keys->myEachMember, where + "/*");
        if (keys->myElements != nullptr)
            pending.emplace_back(keys->myElements, where + "[]");
    }
    return names;
}

TEST(JsonAssetCheck, EveryKeyOfTheGameJsonAssetsSaysWhatValueItTakes)
{
    const struct
    {
        const char* myKind;
        const JsonKeys& myKeys;
    } kinds[] = {{"material", MaterialAsset::DeclaredKeys()},
                 {"particle emitter", ParticleEmitterAsset::DeclaredKeys()},
                 {"UI layout", UILayoutAsset::DeclaredKeys()},
                 {"button sounds", ButtonSFXAsset::DeclaredKeys()},
                 {"camera sequence", CameraSequenceAsset::DeclaredKeys()},
                 {"input map", InputMapAsset::DeclaredKeys()}};
    for (const auto& kind : kinds)
        EXPECT_EQ(UndeclaredValues(kind.myKeys), std::vector<std::string>{}) << kind.myKind;
}

// A value its reader would pass over as missing or misuse, as the game would then show it: one
// report each, at the value, naming it and what the reader takes. Beside the mistake, the files
// give the other forms their readers take (a size by its aspect ratio, states by number, ranges of
// integers, frames of equal time ...), which pass.
TEST(JsonAssetCheck, EachValueItsReaderCannotUseIsOneReport)
{
    const struct
    {
        const char* myFile;
        const char* myReport; // after the path, up to the end of the first line
    } cases[] = {
        // The menu's button dropped with the whole layout: no buttons, the player cannot start.
        {"UI_PositionAsText.json", ":8:25: Objects[0]: \"Position\" \"960, 640\" is not an array of 2 numbers"},
        {"UI_SizeAsText.json", ":9:21: Objects[0]: \"Size\" \"384x96\" is not an array of 2 numbers or an object"},
        {"UI_PivotOfOneNumber.json", ":11:13: Objects[0]: \"Pivot\" [0.5] is not an array of 2 numbers"},
        // Drawn in the kind's layer instead, or cut to 5.
        {"UI_DepthLayerAsText.json", ":10:27: Objects[0]: \"DepthLayer\" \"5\" is not an integer"},
        {"UI_FractionalDepthLayer.json", ":10:13: Objects[0]: \"DepthLayer\" 5.5 is not an integer"},
        // Colours dropped without a word: drawn untinted.
        {"UI_TintAsArray.json", ":12:60: Objects[0].Overwrite: \"Tint\" [1, 0.6, 0.6, 1] is not an object"},
        {"UI_ColourOfThreeNumbers.json", ":11:60: Objects[0].Functions.Hovered: \"Data\" [0.75, 0.85, 1.0] is "
                                         "not a text or an array of 4 numbers"},
        {"M_TintAsArray.json", ":11:20: Parameters: \"Tint\" [1, 0.6, 0.6, 1] is not an object"},
        {"M_EmissionStrengthAsText.json", ":11:90: Parameters: \"EmissionStrength\" \"0.5\" is not a number"},
        {"M_TintPartAsText.json", ":11:44: Parameters.Tint: \"g\" \"0.8\" is not a number"},
        // The tool's own sources: a step that read these would stop with no place named.
        {"LabelStyleAsNumber/Labels.json", ":2:42: T_UI_NewGame: \"Style\" 2 is not a text"},
        {"LineAsNumber/Lines.json", ":3:5: \"SecondLever\" 2 is not a text"},
        // Pairs and orders no single value states.
        {"PES_LifeTimeMinAboveMax.json", ":7:18: LifeTime: \"RandomFloatMin\" 1.1 lies above \"RandomFloatMax\" 0.6"},
        {"PES_OffsetMinAboveMax.json", ":9:79: SpawnOffset.Y: \"RandomFloatMin\" 110 lies above \"RandomFloatMax\" 60"},
        {"CSQ_FramesOutOfOrder.json",
         ":12:11: Frames[3]: \"Time\" 2.5 comes before the 4 of the key frame ahead of it, on line 11"},
        {"CSQ_KeyFramesOutOfOrder.json",
         ":9:11: KeyFrames[1]: \"Time\" 0 comes before the 2 of the key frame ahead of it, on line 8"},
        // The UI finds one of the two by the name; the other's neighbours and sounds never do.
        {"UI_ObjectNameTwice.json",
         ":15:21: Objects[1]: \"Name\" \"NewGame\" is the name of an earlier object, on line 6"},
        // Past what the engine gives an emitter: it gets no particles and draws nothing.
        {"PES_SpawnAmountPastTheCap.json", ":6:5: \"SpawnAmount\" 2000000000 is not an integer from 0 to 1000000"},
        {"PES_SpawnRatePastTheCap.json", ":6:5: \"SpawnRate\" 1e+09 over particles living up to 0.8 s asks for "
                                         "800000000 particles; an emitter holds at most 1000000"},
        {"PES_LifeTimePastTheCap.json", ":7:5: \"LifeTime\" of up to 1e+30 s at a \"SpawnRate\" of 45 asks for 4.5e+31 "
                                        "particles; an emitter holds at most 1000000"},
        // A tune longer than any sound the bank step makes: the tool would run out of memory.
        {"RepeatPastTheLongestSound/Master.bank.json", ":5:56: events[0].sounds[0].recipe: \"repeat\" 200000 makes the "
                                                       "tune last 1000000 s; a sound lasts at most 120 s"},
        // A name given twice in a list the game keeps one entry of each name of.
        {"INPUT_ActionNamedTwice.jsonc",
         ":6:19: Buttons[2]: \"Name\" \"Jump\" is the name of an earlier button, on line 4"},
        {"INPUT_AxisNamedTwice.jsonc", ":5:19: Axes[1]: \"Name\" \"Move_X\" is the name of an earlier axis, on line 4"},
        {"EventPathTwice/Master.bank.json",
         ":9:12: events[1]: \"path\" \"event:/UI/Pause\" is the path of an earlier event, on line 7"},
        {"BusPathTwice/Master.bank.json",
         ":5:12: buses[1]: \"path\" \"bus:/UI\" is the path of an earlier bus, on line 4"},
        {"BNSFX_ButtonNamedTwice.json",
         ":12:21: Buttons[1]: \"Name\" \"NewGame\" is the name of an earlier button, on line 5"},
        // A curve holds one value per time: the later key's replaces the earlier's.
        {"PES_CurveKeyTimeTwice.json",
         ":19:10: VelocitySpeedCurve[2]: \"Time\" 0.3 is one key with an earlier one (times closer than 1e-05 are "
         "one key); the curve keeps this one's value alone, not the key at 0.3, on line 18"},
        // A name the reader looks up in its table, with the nearest of the table's.
        {"M_BlendModeMisspelt.json",
         ":6:22: PSO: \"BlendMode\" \"Opaqe\" is not Opaque, Alpha or Additive; did you mean \"Opaque\"?"},
        {"PES_TypeMisspelt.json",
         ":5:13: \"Type\" \"Contiuous\" is not Continuous or Burst; did you mean \"Continuous\"?"},
        {"CSQ_EasingMisspelt.json",
         ":12:93: Frames[0]: \"Easing\" \"InOutSien\" is not one of the 31 names Linear, InQuad, OutQuad, InOutQuad, "
         "InCubic, OutCubic, InOutCubic, InQuart ...; did you mean \"InOutSine\"?"},
        {"RecipeKindMisspelt/Master.bank.json", ":5:35: events[0].sounds[0].recipe: \"kind\" \"chmie\" is not chime, "
                                                "blip, noise, loop, tune or speech; did you mean \"chime\"?"},
        {"SelectMisspelt/Master.bank.json",
         ":4:48: events[0]: \"select\" \"randon\" is not first, random or sequential; did you mean \"random\"?"},
        // The sound bank's values, which the game would leave the event out for.
        {"VolumeNegative/Master.bank.json", ":4:31: events[0]: \"volume\" -2 is not a number from 0 up"},
        {"LoopAsText/Master.bank.json", ":4:48: events[0]: \"loop\" \"yes\" is not true or false"},
        {"MaxDistanceBelowMin/Master.bank.json",
         ":4:78: events[0]: \"maxDistance\" 400 is below \"minDistance\" 800, on line 4"},
        {"EventPathOutsideEvents/Master.bank.json", ":4:12: events[0]: \"path\" \"UI/Pause\" is not under \"event:/\""},
        // A member the reader requires, at the object that lacks it; a misspelt one is its own report.
        {"PES_BurstWithoutAmount.json", ":5:13: a \"Burst\" emitter reads \"SpawnAmount\", which is missing"},
        {"PES_NoGravity.json", ":2:5: \"ConstantGravity\" is missing; the reader needs it"},
        {"PES_LifeTimeWithoutMax.json", ":7:18: LifeTime: \"RandomFloatMin\" has no \"RandomFloatMax\" beside it"},
        {"EventWithoutSounds/Master.bank.json", ":5:4: events[0]: unknown key \"sound\"; did you mean \"sounds\"?"},
        {"INPUT_AxisKeyMisspelt.jsonc",
         ":4:46: Axes[0].Keyboard: \"PositiveKey\" \"RIGTH\" is no key; did you mean \"RIGHT\"?"},
        // A count the reader takes only as an integer, shown as written.
        {"PES_SpawnAmountAsFloat.json", ":6:5: \"SpawnAmount\" 40.0 is not an integer from 0 to 1000000"},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = Fixtures / "values" / testCase.myFile;
        const std::vector<std::string> reports = JsonAssetCheck::CheckFile(file);
        if (reports.size() != 1u)
        {
            ADD_FAILURE() << testCase.myFile << ": " << reports.size() << " reports"
                          << (reports.empty() ? "" : "\n" + reports.front());
            continue;
        }
        EXPECT_EQ(reports.front().substr(0, reports.front().find('\n')), file.generic_string() + testCase.myReport)
            << testCase.myFile;
    }
}

// A member given twice in one object, which the game's reader finds only the first of: one report
// at the second, naming the first's line, in the game's json assets, the tool's sources and the
// graph sources alike (the level sources are AuthorMistakes').
TEST(JsonAssetCheck, AKeyGivenTwiceIsOneReportNamingTheFirst)
{
    const struct
    {
        const char* myFile;
        bool myGraph;         // checked against the graph compiler's declaration
        std::string myReport; // after the path
    } cases[] = {
        {"values/PES_SpawnRateTwice.json", false,
         ":7:5: key \"SpawnRate\" given twice in one object: only the first, 30 on line 6, is read, not 300\n"
         "        \"SpawnRate\": 300,\n"
         "        ^"},
        {"values/PES_SpawnAmountTwice.json", false,
         ":7:5: key \"SpawnAmount\" given twice in one object: only the first, 40 on line 6, is read, not 400\n"
         "        \"SpawnAmount\": 400,\n"
         "        ^"},
        {"values/UI_NameTwiceInOneObject.json", false,
         ":11:13: key \"Name\" given twice in one object: only the first, \"NewGame\" on line 6, is read, not "
         "\"Quit\"\n"
         "                \"Name\": \"Quit\",\n"
         "                ^"},
        // A name that is data: a label given twice.
        {"values/Labels/Labels.json", false,
         ":4:5: key \"T_UI_NewGame\" given twice in one object: only the first, {\"Text\": \"New Game\", \"Style\": "
         "\"Button\"} on line 2, is read, not {\"Text\": \"Start\", \"Style\": \"Button\"}\n"
         "        \"T_UI_NewGame\": {\"Text\": \"Start\", \"Style\": \"Button\"}\n"
         "        ^"},
        {"keys/Graphs/SG_PinValueTwice.graph.json", true,
         ":11:61: key \"value\" given twice in one object: only the first, false on line 11, is read, not true\n"
         "        {\"name\": \"Use index\", \"dynamic\": false, \"value\": false, \"value\": true}\n"
         "                                                                ^"},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = Fixtures / testCase.myFile;
        const std::vector<std::string> reports = testCase.myGraph
                                                     ? JsonAssetCheck::CheckKeys(file, ScriptGraphWriter::SourceKeys())
                                                     : JsonAssetCheck::CheckFile(file);
        EXPECT_EQ(reports, std::vector<std::string>{file.generic_string() + testCase.myReport}) << testCase.myFile;
    }
}

// An entry of a graph's lists given again, which the graph loader keeps one of: the first node of an
// id for every edge, the first variable's type with the last one's value, a pin's last value; and a
// variable node's variable that the graph lacks, which the loader refuses naming no place.
TEST(JsonAssetCheck, AGraphEntryGivenTwiceOrBindingNoVariableIsOneReport)
{
    const struct
    {
        const char* myFile;
        std::string myReport; // after the path, its first line
    } cases[] = {
        {"SG_NodeIdTwice.graph.json", ":6:4: nodes[2]: \"id\" 2 is the id of an earlier node, on line 5"},
        {"SG_VariableNamedTwice.graph.json",
         ":5:12: variables[2]: \"name\" \"TitleUp\" is the name of an earlier variable, on line 3"},
        {"SG_PinNamedTwice.graph.json",
         ":10:14: nodes[0].pins[1]: \"name\" \"B\" is the name of an earlier pin of the node, on line 9"},
        {"SG_VariableNodeOfNoVariable.graph.json",
         ":6:96: \"var\" \"IntroSequenc\" is no variable of the graph; did you mean \"IntroSequence\"?"},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = Fixtures / "keys" / "Graphs" / testCase.myFile;
        const std::vector<std::string> reports = JsonAssetCheck::CheckKeys(file, ScriptGraphWriter::SourceKeys());
        ASSERT_EQ(reports.size(), 1u) << testCase.myFile;
        EXPECT_EQ(reports.front().substr(0, reports.front().find('\n')), file.generic_string() + testCase.myReport)
            << testCase.myFile;
    }
}

// Two json assets of one name in any case, wherever they lie: the registry hands out the one its walk
// meets first. What the content tool writes (Generated/) is not the author's.
TEST(JsonAssetCheck, AnAssetNameGivenTwiceIsOneReportNamingTheFirst)
{
    const std::filesystem::path root = Fixtures / "repeated";
    EXPECT_EQ(JsonAssetCheck::RepeatedAssetNames(root),
              std::vector<std::string>{(root / "Materials/Props/m_prop_neon.json").generic_string() +
                                       ": the asset name \"m_prop_neon.json\" is also that of " +
                                       (root / "Materials/M_Prop_Neon.json").generic_string() +
                                       "; a name finds one of the two, and never the other"});
    EXPECT_EQ(JsonAssetCheck::RepeatedAssetNames(VIMO_ASSETS_DIR), std::vector<std::string>{});
}

// Once the content tool has written its files, any two files of one name in any case, Generated/
// included: an author's file beside one the tool writes is refused at the author's.
TEST(JsonAssetCheck, AFileNameTheToolAlsoWritesIsOneReportAtTheAuthorsFile)
{
    const std::filesystem::path root = Fixtures / "repeated";
    const std::string tail = "; the registry hands out whichever its walk meets first, and never the other";
    EXPECT_EQ(JsonAssetCheck::RepeatedFileNames(root),
              (std::vector<std::string>{(root / "Materials/Props/m_prop_neon.json").generic_string() +
                                            ": the asset name \"m_prop_neon.json\" is also that of " +
                                            (root / "Materials/M_Prop_Neon.json").generic_string() + tail,
                                        (root / "Particles/PES_Death.json").generic_string() +
                                            ": the asset name \"PES_Death.json\" is also that of " +
                                            (root / "Generated/PES_Death.json").generic_string() +
                                            ", which the content tool writes" + tail}));
    EXPECT_EQ(JsonAssetCheck::RepeatedFileNames(VIMO_ASSETS_DIR), std::vector<std::string>{});
}

// A name the game would not recognise or a value it cannot use: one report each, its first line
// "<file>:<line>:<column>: <what>" at the value, naming the object and the value.
TEST(JsonAssetNames, EachNameOrValueTheGameCannotUseIsOneReport)
{
    const std::filesystem::path names = Fixtures / "names";
    const JsonAssetCheck::AssetNames assets(VIMO_ASSETS_DIR);
    const struct
    {
        const char* myFile;
        const char* myReport; // after the path, up to the end of the first line
    } cases[] = {
        {"INPUT_UnknownGamepadAxis.jsonc",
         ":4:51: input map \"INPUT_UnknownGamepadAxis\": axis \"Move_X\": Gamepad axis \"LEFT_STICKX\" is not "
         "LEFT_STICK_X, LEFT_STICK_Y, RIGHT_STICK_X, RIGHT_STICK_Y, LEFT_TRIGGER or RIGHT_TRIGGER; did you mean "
         "\"LEFT_STICK_X\"?"},
        {"INPUT_UnknownMouseAxis.jsonc",
         ":3:49: input map \"INPUT_UnknownMouseAxis\": axis \"Look_X\": Mouse axis \"DELTAX\" is not "
         "SCROLL_WHEEL_X, SCROLL_WHEEL_Y, POS_X, POS_Y, DELTA_X or DELTA_Y; did you mean \"DELTA_X\"?"},
        {"INPUT_PlanarOfNoAxis.jsonc",
         ":6:66: input map \"INPUT_PlanarOfNoAxis\": planar \"Player Movement\": \"AxisY\" \"Move_Z\" names no "
         "axis of the input maps; did you mean \"Move_X\"?"},
        {"INPUT_UnknownSensor.jsonc",
         ":3:39: input map \"INPUT_UnknownSensor\": spatial \"Tilt\": sensor \"SENSOR_GYROSCOPE\" is not "
         "SENSOR_ACCEL or SENSOR_GYRO; did you mean \"SENSOR_GYRO\"?"},
        {"UI_MisspeltType.json",
         ":5:38: layout \"UI_MisspeltType\": object \"NewGame\": \"Type\" \"Buton\" is not Visual, Button, "
         "SliderBar, SliderKnob or Tooltip; did you mean \"Button\"?"},
        {"UI_UnknownNeighbour.json",
         ":6:36: layout \"UI_UnknownNeighbour\": object \"NewGame\": neighbour \"Bottom\" \"LevelSelct\" names no "
         "button of the layout; did you mean \"LevelSelect\"?"},
        {"UI_UnknownFunction.json",
         ":6:46: layout \"UI_UnknownFunction\": object \"NewGame\": \"Released\" \"ID\" \"START_NEW_GAEM\" is no "
         "function of the UI; did you mean \"START_NEW_GAME\"?"},
        {"UI_ColourAsText.json",
         ":6:45: layout \"UI_ColourAsText\": object \"NewGame\": \"Hovered\" \"CHANGE_TINT\" takes a colour "
         "\"Data\" [r, g, b, a]"},
        {"UI_VisibilityAsText.json",
         ":5:105: layout \"UI_VisibilityAsText\": object \"Title\": \"Visibility\" is not true or false"},
        {"UI_UnknownMasterMaterial.json",
         ":6:29: layout \"UI_UnknownMasterMaterial\": object \"Title\": \"MasterMaterial\" "
         "\"M_DefaultUIMaterail\" is no material of the assets; did you mean \"M_DefaultUIMaterial\"?"},
        {"UI_UnknownTexture.json",
         ":6:84: layout \"UI_UnknownTexture\": object \"Title\": \"AlbedoTexture\" \"T_UI_Titel\" is no texture "
         "of the assets; did you mean \"T_UI_Title\"?"},
        {"UI_UnknownScene.json",
         ":6:68: layout \"UI_UnknownScene\": object \"Options\": \"Released\" \"PUSH_SCENE\" \"Data\" scene "
         "\"OptionMenu\" is no scene of the game; did you mean \"OptionsMenu\"?"},
        {"UI_ChangeToUnknownScene.json",
         ":6:70: layout \"UI_ChangeToUnknownScene\": object \"Credits\": \"Released\" \"CHANGE_SCENE\" \"Data\" "
         "scene \"CreditMenu\" is no scene of the game; did you mean \"CreditsMenu\"?"},
        {"UI_PopToUnknownScene.json",
         ":6:74: layout \"UI_PopToUnknownScene\": object \"Back\": \"Released\" \"PUSH_SCENE_POP_N\" \"Data\" scene "
         "\"MainMen\" is no scene of the game; did you mean \"MainMenu\"?"},
        {"UI_PopWithoutCount.json",
         ":6:74: layout \"UI_PopWithoutCount\": object \"Back\": \"Released\" \"PUSH_SCENE_POP_N\" \"Data\" "
         "\"MainMenu\" is not <scene>:<count>"},
        {"UI_PopNegativeCount.json",
         ":6:74: layout \"UI_PopNegativeCount\": object \"Back\": \"Released\" \"PUSH_SCENE_POP_N\" \"Data\" "
         "\"MainMenu:-1\" pops -1 scenes; a count is 0 or more"},
        {"UI_PopCountNotANumber.json",
         ":6:74: layout \"UI_PopCountNotANumber\": object \"Back\": \"Released\" \"PUSH_SCENE_POP_N\" \"Data\" "
         "\"MainMenu:two\" has no count of scenes to pop after the colon"},
        {"UI_SwapToUnknownTexture.json",
         ":6:69: layout \"UI_SwapToUnknownTexture\": object \"Check\": \"Released\" \"SWAP_SPRITE\" \"Data\" texture "
         "\"T_UI_Spiner\" is no texture of the assets; did you mean \"T_UI_Spinner\"?"},
        {"UI_SwapOfOneTexture.json",
         ":6:69: layout \"UI_SwapOfOneTexture\": object \"Check\": \"Released\" \"SWAP_SPRITE\" \"Data\" "
         "\"T_UI_Spinner\" is not two texture names joined by a colon"},
        {"UI_SlideshowWithoutImage.json",
         ":8:68: layout \"UI_SlideshowWithoutImage\": object \"Next\": \"Released\" \"NEXT_IMAGE\" \"Data\" image "
         "\"Intro_2\" is no visual of the layout"},
        {"UI_SlideshowToUnknownScene.json",
         ":7:68: layout \"UI_SlideshowToUnknownScene\": object \"Next\": \"Released\" \"NEXT_IMAGE\" \"Data\" scene "
         "\"CreditMenu\" is no scene of the game; did you mean \"CreditsMenu\"?"},
        {"UI_SlideshowWithoutCount.json",
         ":7:68: layout \"UI_SlideshowWithoutCount\": object \"Next\": \"Released\" \"NEXT_IMAGE\" \"Data\" "
         "\"Intro:pop\" is not <prefix>:<count>:<scene or pop>"},
        {"UI_SlideshowNegativeCount.json",
         ":7:68: layout \"UI_SlideshowNegativeCount\": object \"Next\": \"Released\" \"NEXT_IMAGE\" \"Data\" "
         "\"Intro:-3:pop\" counts -3 images; a show has 0 or more"},
        {"UI_UnknownSound.json",
         ":6:66: layout \"UI_UnknownSound\": object \"Play\": \"Released\" \"PLAY_SFX\" \"Data\" \"UI/Toggel\" is no "
         "event of the sound bank; did you mean \"UI/Toggle\"?"},
        {"BNSFX_UnknownSound.json",
         ":4:80: button sounds \"BNSFX_UnknownSound\": button \"NewGame\": \"Released\" \"UI/ButonPress\" is no "
         "event of the sound bank; did you mean \"UI/ButtonPress\"?"},
        {"M_UnknownTextureSlot.json",
         ":7:57: material \"M_UnknownTextureSlot\": texture slot \"NormalTextur\" is no texture of its shaders "
         "(Default_VS, Deferred_Default_PS); did you mean \"NormalTexture\"?"},
        {"M_AtlasLeftEmpty.json",
         ":5:63: material \"M_AtlasLeftEmpty\": texture slot \"AtlasTexture\" of \"Text_PS\" is left empty "
         "(\"Textures\" names no texture for it), so it samples as zero"},
        {"M_UnknownTexture.json",
         ":7:35: material \"M_UnknownTexture\": \"AlbedoTexture\" \"T_DefaultTexture_X\" is no texture of the "
         "assets; did you mean \"T_DefaultTexture_C\"?"},
        {"M_UnknownShader.json",
         ":5:66: material \"M_UnknownShader\": \"PixelShader\" \"Deferred_Defualt_PS\" is no shader of the "
         "assets; did you mean \"Deferred_Default_PS\"?"},
        {"M_ShaderOfAnotherStage.json",
         ":5:37: material \"M_ShaderOfAnotherStage\": \"VertexShader\" \"Deferred_Default_PS\" is a pixel "
         "shader"},
        {"PES_NegativeSpawnRate.json",
         ":6:5: emitter \"PES_NegativeSpawnRate\": \"SpawnRate\" -5 is not a number from 0 up"},
        {"PES_NegativeSpawnAmount.json",
         ":6:5: emitter \"PES_NegativeSpawnAmount\": \"SpawnAmount\" -40 is not a number from 0 up"},
        {"PES_NegativeLifeTime.json",
         ":7:18: emitter \"PES_NegativeLifeTime\": LifeTime: \"RandomFloatMin\" -0.5 is not a number from 0 "
         "up"},
        {"PES_UnknownMaterial.json",
         ":4:21: emitter \"PES_UnknownMaterial\": \"MaterialName\" \"M_VFX_Sprks\" is no material of the assets; "
         "did you mean \"M_VFX_Sparks\"?"},
        {"CSQ_NegativeTime.json",
         ":8:11: camera sequence \"CSQ_NegativeTime\": KeyFrames[0]: \"Time\" -1 is not a number from 0 up"},
        // Names that select behaviour by what the game resolves them against.
        {"UI_SceneNameOfNoSounds.json",
         ":2:18: layout \"UI_SceneNameOfNoSounds\": \"SceneName\" \"MainMenus\" names no button sounds "
         "\"BNSFX_MainMenus\"; did you mean \"MainMenu\"?"},
        {"ButtonSoundOfNoButton/BNSFX_MainMenu.json",
         ":4:19: button sounds \"BNSFX_MainMenu\": \"Name\" \"NewGam\" names no button of the layouts of scene "
         "\"MainMenu\"; did you mean \"NewGame\"?"},
        {"UI_VolumeOfNoName.json",
         ":6:67: layout \"UI_VolumeOfNoName\": object \"SfxKnob\": \"Held\" \"CHANGE_VOLUME\" \"Data\" \"sxf\" is "
         "no volume of the game (master, sfx, music or ambience)"},
        {"MenuPushesItself/UI_OptionsMenu.json",
         ":6:68: layout \"UI_OptionsMenu\": object \"Options\": \"Released\" \"PUSH_SCENE\" \"Data\" scene "
         "\"OptionsMenu\" is the menu of this layout: each press would push one more copy of it"},
        {"PES_NonParticleMaterial.json",
         ":4:21: emitter \"PES_NonParticleMaterial\": \"MaterialName\" \"M_Chest\" is no particle material: its "
         "\"Domain\" is 1, a particle material's 2"},
        {"BusOfNoBank/Master.bank.json",
         ":7:38: sound bank: event \"event:/UI/Pause\": \"bus\" \"bus:/UII\" is no bus of the bank; did you mean "
         "\"bus:/UI\"?"},
        {"RecipeShape/Master.bank.json",
         ":8:76: sound bank: event \"event:/UI/Pause\": recipe \"shape\" \"sqaure\" is not sine or square; did you "
         "mean \"square\"?"},
        {"LabelStyle/Labels.json",
         ":3:50: label \"T_UI_Options\": \"Style\" \"Buton\" is not Caption, Button, SmallButton, Title, Heading, "
         "Hint, Page or Prompt; did you mean \"Button\"?"},
        {"LevelTitleOfNoTexture/LevelTemplate.json",
         ":8:34: level UI template: level \"Level1\": \"LevelTitle\" \"T_UI_LevelTitle_Levl1\" is no texture of "
         "the assets; did you mean \"T_UI_LevelTitle_Level1\"?"},
        {"LevelTemplateMaterial/LevelTemplate.json",
         ":5:115: layout \"LevelTemplate\": object \"DeathScreen\": \"MasterMaterial\" \"M_Screen_Blak\" is no "
         "material of the assets; did you mean \"M_Screen_Black\"?"},
        {"LevelTemplateTexture/LevelTemplate.json",
         ":5:167: layout \"LevelTemplate\": object \"Checkpoint\": \"AlbedoTexture\" \"T_UI_Checkpont\" is no "
         "texture of the assets; did you mean \"T_UI_Checkpoint\"?"},
        // The nearest name of those the game finds a misspelt one among.
        {"UI_NeighbourMisspelt.json",
         ":6:34: layout \"UI_NeighbourMisspelt\": object \"ResolutionUp\": neighbour \"Left\" \"ResolutionDwn\" names "
         "no button of the layout; did you mean \"ResolutionDown\"?"},
        {"UI_FunctionMisspelt.json", ":6:46: layout \"UI_FunctionMisspelt\": object \"NewGame\": \"Released\" \"ID\" "
                                     "\"START_NEW_GAM\" is no function of the UI; did you mean \"START_NEW_GAME\"?"},
        {"BusParentOfNoBus/Master.bank.json", ":5:40: sound bank: bus \"bus:/SFX/Steps\": \"parent\" \"bus:/SXF\" is "
                                              "no bus before it; did you mean \"bus:/SFX\"?"},
        {"WhenOfNoParameter/Master.bank.json",
         ":8:98: sound bank: event \"event:/Music/MainMenu\": sound \"when\": \"parameter\" \"Scnee\" is no parameter "
         "of the bank; did you mean \"Scene\"?"},
        // A label drawn in a box of other proportions than its canvas: its letters squeezed.
        {"LevelTemplateLabelSqueezed/LevelTemplate.json",
         ":5:76: layout \"LevelTemplate\": object \"Interact_Key\": \"Size\" [96, 96] squeezes the Prompt label "
         "\"T_UI_InteractKey\" (\"Press E\"), drawn on 1536 by 64 pixels: give the visual a box of those "
         "proportions, such as [1536, 64] or [768, 32]"},
        {"UI_ButtonLabelSqueezed.json",
         ":5:68: layout \"UI_ButtonLabelSqueezed\": object \"Back\": \"Size\" [192, 96] squeezes the Button label "
         "\"T_UI_Back\" (\"Back\"), drawn on 384 by 96 pixels: give the visual a box of those proportions, such as "
         "[384, 96] or [192, 48]"},
        {"LevelOfNoSource/LevelTemplate.json",
         ":6:9: level UI template: level \"Levl1\": no level source \"Levl1.level.json\" loads its layout; did you "
         "mean \"Level1\"?"},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = names / testCase.myFile;
        const std::vector<std::string> reports = JsonAssetCheck::CheckNames(file, assets);
        EXPECT_EQ(reports.size(), 1u) << testCase.myFile << (reports.empty() ? "" : "\n" + reports.front());
        if (reports.empty())
            continue;
        EXPECT_EQ(reports.front().substr(0, reports.front().find('\n')), file.generic_string() + testCase.myReport)
            << testCase.myFile;
    }
}

// Edits an author makes that the game takes as meant: nothing to report. A whole number written
// with a fraction where the reader takes it so, counts up to the engine's cap, a tune as long as a
// sound may be, new bindings of names of their own.
TEST(JsonAssetCheck, WhatTheGameTakesIsNotReported)
{
    const std::filesystem::path passes = Fixtures / "passes";
    const JsonAssetCheck::AssetNames assets(VIMO_ASSETS_DIR);
    for (const char* name : {"UI_DepthLayerAsFloat.json", "PES_ContinuousAtTheCap.json", "PES_BurstAtTheCap.json",
                             "TuneOfTheLongestSound/Master.bank.json", "INPUT_NewBindings.jsonc"})
    {
        const std::filesystem::path file = passes / name;
        EXPECT_EQ(JsonAssetCheck::CheckFile(file), std::vector<std::string>{}) << name;
        EXPECT_EQ(JsonAssetCheck::CheckNames(file, assets), std::vector<std::string>{}) << name;
    }
}

// A slot of a material's shaders that the material leaves without a texture samples as zero and
// draws black: one report a slot, naming the slot and the shader that samples it. The loader fills
// the standard slots with the engine's defaults only when the file has "Textures"; the effects
// slot's default is no texture, and a sprite master's texture comes with each UI object.
TEST(JsonAssetNames, EachSampledSlotTheMaterialLeavesEmptyIsOneReport)
{
    const std::filesystem::path slots = Fixtures / "slots";
    const JsonAssetCheck::AssetNames assets(VIMO_ASSETS_DIR);
    const std::string noTextures = ":5:66: material \"M_NoTextures\": texture slot ";
    const struct
    {
        const char* myFile;
        std::vector<std::string> myReports; // after the path, up to the end of each first line
    } cases[] = {
        {"M_NoTextures.json",
         {noTextures + "\"AlbedoTexture\" of \"Deferred_Default_PS\" is left empty (the file has no \"Textures\"), "
                       "so it samples as zero",
          noTextures + "\"NormalTexture\" of \"Deferred_Default_PS\" is left empty (the file has no \"Textures\"), "
                       "so it samples as zero",
          noTextures + "\"MaterialTexture\" of \"Deferred_Default_PS\" is left empty (the file has no "
                       "\"Textures\"), so it samples as zero"}},
        {"M_EmptyTexturesObject.json", {}},
        {"M_SpriteWithoutTextures.json", {}},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = slots / testCase.myFile;
        std::vector<std::string> firstLines;
        for (const std::string& report : JsonAssetCheck::CheckNames(file, assets))
            firstLines.push_back(
                report.substr(file.generic_string().size(), report.find('\n') - file.generic_string().size()));
        EXPECT_EQ(firstLines, testCase.myReports) << testCase.myFile;
    }
}

// Every json asset the repository ships names what the game knows and holds values it can use.
TEST(JsonAssetNames, EveryShippedJsonAssetPasses)
{
    const JsonAssetCheck::AssetNames assets(VIMO_ASSETS_DIR);
    for (const std::filesystem::path& file : JsonAssetCheck::FilesToCheck(VIMO_ASSETS_DIR))
        EXPECT_EQ(JsonAssetCheck::CheckNames(file, assets), std::vector<std::string>{}) << file;
}

// The known name a refused one is taken for: the fewest letter edits, a change of case costing
// half; none when even the nearest shares less than half its letters.
TEST(UnknownKeys, TheNearestKnownNameIsOfferedOnlyWhenClose)
{
    const std::vector<std::string_view> names = {"Rotation", "Route", "Scale", "Catch", "Colliders"};
    const struct
    {
        std::string_view myName;
        std::string myNearest;
    } cases[] = {
        {"Cacth", "Catch"}, {"Rotaton", "Rotation"},   {"rotation", "Rotation"},
        {"Rout", "Route"},  {"Collider", "Colliders"}, {"SCALE", "Scale"},
        {"A", ""},          {"Materials", ""},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(UnknownKeys::Nearest(testCase.myName, names), testCase.myNearest) << testCase.myName;
    EXPECT_EQ(UnknownKeys::Nearest("Catch", {}), "");
}
} // namespace

// The game finds each input map by its name in any folder and merges them: a planar of one map may
// name an axis of another map moved into a folder of its own; a name no merged map binds is refused.
TEST(JsonAssetNames, APlanarNamesAnAxisOfAMapTheGameMergesWhereverItLies)
{
    const std::filesystem::path tree = std::filesystem::temp_directory_path() / "vimo_input_map_folders";
    std::filesystem::remove_all(tree);
    std::filesystem::create_directories(tree / "Input" / "Engine");
    const std::filesystem::path shipped = std::filesystem::path(VIMO_ASSETS_DIR) / "Input";
    std::filesystem::copy_file(shipped / "INPUT_UI.jsonc", tree / "Input" / "INPUT_UI.jsonc");
    std::filesystem::copy_file(shipped / "INPUT_Engine.jsonc", tree / "Input" / "Engine" / "INPUT_Engine.jsonc");
    std::string game;
    ASSERT_EQ(FileContents::ReadAll(shipped / "INPUT_Game.jsonc", game), FileContents::ReadResult::Ok);
    const std::string planars = "\"Planars\": [\n";
    ASSERT_NE(game.find(planars), std::string::npos);
    // The game's map given one more planar, the engine's map in a folder of its own.
    const auto withPlanar = [&](const std::string& aPlanar) {
        std::string text = game;
        text.insert(text.find(planars) + planars.size(), "        " + aPlanar + ",\n");
        const std::filesystem::path file = tree / "Input" / "INPUT_Game.jsonc";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const JsonAssetCheck::AssetNames assets(tree);
        return JsonAssetCheck::CheckNames(file, assets);
    };
    EXPECT_EQ(withPlanar(R"({ "Name": "Look_Free", "AxisX": "Freecam_LookX", "AxisY": "Look_Y" })"),
              std::vector<std::string>{});
    const std::vector<std::string> reports =
        withPlanar(R"({ "Name": "Look_Free", "AxisX": "Freecam_LookZ", "AxisY": "Look_Y" })");
    std::filesystem::remove_all(tree);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports.front().find("\"AxisX\" \"Freecam_LookZ\" names no axis of the input maps; did you mean "
                                   "\"Freecam_LookX\"?"),
              std::string::npos)
        << reports.front();
}
