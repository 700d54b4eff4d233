// The content check: every name the game relies on (tests/content/RequiredContent.json), loaded
// the way the game loads it, in the game started headless as Vimo starts it; and the reverse, every
// name the content itself gives is one of those rows or made by the level compiler.

#include "app/GameTestSupport.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/CursorAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "assets/PlayerSettingsAsset.h"
#include "assets/ScriptGraphAsset.h"
#include "assets/TextAsset.h"
#include "audio/SoundEngine.h"
#include "audio/StudioSystem.h"
#include "engine/Engine.h"
#include "foundation/StringHash.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "graphics/assets/UILayoutDesc.h"
#include "scene/NavMeshAsset.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"
#include "video/VideoAsset.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace AppTest;

namespace
{
// A row of the manifest: a name and how the game reaches it.
struct Row
{
    // The lookup key each check uses: an asset's registry name, a bank event path, a scene name,
    // an object or entry name, or a factory id. The reverse check lower-cases it, and for a
    // ShaderAsset row keeps only the stem.
    std::string myName;
    // The kind picks which check handles the row. Each check skips every row whose kind is not its
    // own, so a kind that no check knows is never tested.
    std::string
        myKind; // an asset class, "SoundEvent", "Scene", "Factory", "UIObject", "Entry", "LevelObject", "DefaultMaterial"
    std::string myLayout;              // UIObject: the layout that holds it
    std::string myGraph;               // Entry: the graph that holds it
    std::vector<std::string> myLevels; // LevelObject: levels one of which holds it
    bool myPrefix = false;             // LevelObject: a name beginning so
    bool myTag = false;                // LevelObject: an engine tag, not a name
    // Every check skips a row with a non-empty reason; NoRowIsPending lists such rows instead.
    std::string myPending;             // why the row cannot be checked yet; empty when it can
};

// Reads the whole file as raw bytes. A file that cannot be opened yields no text rather than an
// error, so callers see an empty string.
std::string ReadText(const std::filesystem::path& aPath)
{
    std::ifstream file(aPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A missing "rows", "name" or "kind" throws through at(), and malformed JSON throws from parse.
// The other fields fall back to empty or false through value(), so a row without "pending" is
// checkable.
std::vector<Row> ReadManifest(const std::string& aText)
{
    std::vector<Row> rows;
    const nlohmann::json manifest = nlohmann::json::parse(aText);
    for (const nlohmann::json& item : manifest.at("rows"))
    {
        Row row;
        row.myName = item.at("name").get<std::string>();
        row.myKind = item.at("kind").get<std::string>();
        row.myLayout = item.value("layout", "");
        row.myGraph = item.value("graph", "");
        row.myLevels = item.value("levels", std::vector<std::string>{});
        row.myPrefix = item.value("prefix", false);
        row.myTag = item.value("tag", false);
        row.myPending = item.value("pending", "");
        rows.push_back(row);
    }
    return rows;
}

// The manifest sits in the test data folder fixed at build time by VIMO_TEST_DATA_DIR.
std::vector<Row> Manifest()
{
    return ReadManifest(ReadText(std::filesystem::path(VIMO_TEST_DATA_DIR) / "RequiredContent.json"));
}

// The ERROR and WARNING lines of the asset system in a stretch of log.
std::vector<std::string> AssetLines(const std::string& aLog)
{
    // The spaces inside the brackets may pad the level, so both "[ ERROR ] [Asset]" and "[WARNING]
    // [Asset]" match. Since '.' stops at a line break, each match is exactly one log line.
    static const std::regex line(R"(\[ *(ERROR|WARNING) *\] \[Asset\].*)");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(aLog.begin(), aLog.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// Non-null means the registry produced the asset. The two flags are the validate and
// no-forced-reload options named above CheckAssetRows.
template <typename T>
bool Loads(const std::string& aName)
{
    return AssetRegistry::Get()->GetAsset<T>(aName, true, false) != nullptr;
}

// A cursor made from a bitmap needs a display that shows cursors; on the offscreen driver the
// bitmap and its name are what can be checked: the name rule and an image holding the hotspot.
bool CursorBitmapLoads(const std::string& aName, std::string& outWhy)
{
    // The two trailing numbers of the name are the hotspot's x and y. For "CUR_Arrow_4_7.bmp",
    // match[1] is "4" and match[2] is "7".
    static const std::regex rule(R"(^CUR_.*_(\d+)_(\d+)\.bmp$)");
    // The bitmap is read from Generated/Cursors under the registry root, not through the registry.
    const std::filesystem::path path = AssetRegistry::Get()->GetRootPath() / "Generated" / "Cursors" / (aName + ".bmp");
    std::smatch match;
    const std::string file = path.filename().string();
    if (!std::regex_match(file, match, rule))
    {
        outWhy = "the file name breaks the cursor rule";
        return false;
    }
    // The surface is freed on every path that reaches this call. The earlier returns happen before
    // anything is allocated.
    SDL_Surface* surface = SDL_LoadBMP(path.string().c_str());
    if (surface == nullptr)
    {
        outWhy = std::string("SDL cannot read it: ") + SDL_GetError();
        return false;
    }
    // The comparison is strictly less-than, so a hotspot equal to the size lies outside. In a 32
    // by 32 image, 4,7 passes and 32,0 fails.
    const bool inside = std::stoi(match[1]) < surface->w && std::stoi(match[2]) < surface->h;
    SDL_FreeSurface(surface);
    if (!inside)
        outWhy = "the hotspot lies outside the image";
    return inside;
}

// The asset rows, each loaded through the registry as the game asks for it (validate, no forced
// reload); a line per row that fails, naming it and what was logged.
std::vector<std::string> CheckAssetRows(const std::vector<Row>& someRows)
{
    // Kind to loader, built once. Kinds absent here, such as SoundEvent, Scene or UIObject, are
    // left to the other checks.
    static const std::map<std::string, std::function<bool(const std::string&)>> loaders = {
        {"StaticModelAsset", Loads<StaticModelAsset>},
        {"AnimatedModelAsset", Loads<AnimatedModelAsset>},
        {"NavMeshAsset", Loads<NavMeshAsset>},
        {"AnimationAsset", Loads<AnimationAsset>},
        {"TextureAsset", Loads<TextureAsset>},
        {"ShaderAsset", Loads<ShaderAsset>},
        {"LevelAsset", Loads<LevelAsset>},
        {"MaterialAsset", Loads<MaterialAsset>},
        {"FontAsset", Loads<FontAsset>},
        {"AnimationEventsAsset", Loads<AnimationEventsAsset>},
        {"ParticleEmitterAsset", Loads<ParticleEmitterAsset>},
        {"UILayoutAsset", Loads<UILayoutAsset>},
        {"ButtonSFXAsset", Loads<ButtonSFXAsset>},
        {"PlayerSettingsAsset", Loads<PlayerSettingsAsset>},
        {"EnemySettingsAsset", Loads<EnemySettingsAsset>},
        {"CameraSettingsAsset", Loads<CameraSettingsAsset>},
        {"VideoAsset", Loads<VideoAsset>},
        {"CursorAsset", Loads<CursorAsset>},
        {"TextAsset", Loads<TextAsset>},
        {"InputMapAsset", Loads<InputMapAsset>},
        {"ScriptGraphAsset", Loads<ScriptGraphAsset>},
        {"CameraSequenceAsset", Loads<CameraSequenceAsset>},
    };
    // Before video is initialised the driver name is null, which is treated as empty and so counts
    // as showing cursors. Only the offscreen driver takes the bitmap path.
    const bool showsCursors =
        std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "offscreen";
    std::vector<std::string> failures;
    for (const Row& row : someRows)
    {
        const auto loader = loaders.find(row.myKind);
        if (loader == loaders.end() || !row.myPending.empty())
            continue;
        // On the offscreen driver a cursor row is judged by its bitmap alone and never asks the
        // registry.
        if (row.myKind == "CursorAsset" && !showsCursors)
        {
            std::string why;
            if (!CursorBitmapLoads(row.myName, why))
                failures.push_back(row.myName + " (" + row.myKind + "): " + why);
            continue;
        }
        // A capture is opened just before this row's load and read right after it, so the lines it
        // yields belong to this row.
        TestSupport::LogCapture log;
        const bool loaded = loader->second(row.myName);
        const std::vector<std::string> lines = AssetLines(log.Text());
        // Only the first asset line is quoted. A load that succeeds but logs an asset warning or
        // error still fails the row.
        if (!loaded)
            failures.push_back(row.myName + " (" + row.myKind + ") does not load" +
                               (lines.empty() ? "" : ": " + lines.front()));
        else if (!lines.empty())
            failures.push_back(row.myName + " (" + row.myKind + ") loads with: " + lines.front());
    }
    return failures;
}

// The renderer's own materials, which levels name and population finds by the name's hash.
std::vector<std::string> CheckDefaultMaterialRows(const std::vector<Row>& someRows)
{
    // This dereferences the graphics engine without a check, so it needs the game started; each
    // test calls StartGame before it.
    GraphicsEngine& graphics = *GraphicsEngine::Get();
    // The keys are the hashes the renderer's three materials are found by. A row passes only if
    // its name hashes to one of them and that material exists.
    const std::map<std::uint32_t, std::shared_ptr<Material>> byHash = {
        {0x77ebb45au, graphics.GetForwardDefaultMaterial()},
        {0xf87dba79u, graphics.GetDeferredDefaultMaterial()},
        {0xa6c92e30u, graphics.GetDeferredNoMaterial()},
    };
    std::vector<std::string> failures;
    for (const Row& row : someRows)
    {
        if (row.myKind != "DefaultMaterial" || !row.myPending.empty())
            continue;
        // The row's name is hashed with the same string hash that population uses.
        const auto found = byHash.find(CommonUtilities::TStringHash<char>(row.myName).myHash);
        if (found == byHash.end())
            failures.push_back(row.myName + " hashes to none of the renderer's materials");
        else if (found->second == nullptr)
            failures.push_back(row.myName + ": the renderer has not made it");
    }
    return failures;
}

std::vector<std::string> CheckSoundRows(const std::vector<Row>& someRows)
{
    // Without a sound engine the studio is null. Every SoundEvent row then fails instead of being
    // skipped.
    Studio::System* studio = SoundEngine::Get() ? SoundEngine::Get()->GetStudioSystem() : nullptr;
    std::vector<std::string> failures;
    for (const Row& row : someRows)
    {
        if (row.myKind != "SoundEvent" || !row.myPending.empty())
            continue;
        // The description starts null and the GetEvent result is ignored, so any lookup that
        // leaves it untouched counts as a missing event.
        Studio::EventDescription* description = nullptr;
        if (studio != nullptr)
            studio->GetEvent(row.myName, &description);
        if (description == nullptr)
            failures.push_back(row.myName + " is no event of the loaded banks");
    }
    return failures;
}

// UI objects in their layouts, entry points in their graphs, level objects in their levels and
// factory ids on some object of a level of the manifest.
std::vector<std::string> CheckContainedRows(const std::vector<Row>& someRows)
{
    // The first pass collects the factory ids of every checkable LevelAsset row before any Factory
    // row is judged. Row order therefore does not matter, and a factory passes if any such level
    // uses it.
    AssetRegistry& registry = *AssetRegistry::Get();
    std::vector<std::string> failures;
    std::set<std::string> factories;
    for (const Row& row : someRows)
    {
        if (row.myKind != "LevelAsset" || !row.myPending.empty())
            continue;
        // A level that does not load adds no factories; CheckAssetRows reports that level itself.
        if (const auto level = registry.GetAsset<LevelAsset>(row.myName, true, false); level && level->myResource)
        {
            for (const LevelObject& object : level->myResource->Objects)
                factories.insert(object.FactoryId);
        }
    }
    for (const Row& row : someRows)
    {
        if (!row.myPending.empty())
            continue;
        if (row.myKind == "UIObject")
        {
            const auto layout = registry.GetAsset<UILayoutAsset>(row.myLayout, true, false);
            bool found = false;
            // A layout that does not load leaves found false. It reports the same as a missing
            // object.
            if (layout && layout->GetLayout())
            {
                for (const UILayoutObjectDesc& object : layout->GetLayout()->myObjects)
                    found = found || object.myName == row.myName;
            }
            if (!found)
                failures.push_back(row.myName + " is no object of the layout " + row.myLayout);
        }
        else if (row.myKind == "Entry")
        {
            const auto asset = registry.GetAsset<ScriptGraphAsset>(row.myGraph, true, false);
            // The graph is parsed fresh from the asset's bytes for each row. A missing asset,
            // absent bytes, a failed parse or a missing entry all give the one message.
            ScriptGraph graph;
            if (!asset || asset->GetBytes() == nullptr || !graph.LoadGraphJson(*asset->GetBytes()) ||
                !graph.HasEntryPoint(row.myName))
                failures.push_back(row.myName + " is no entry point of the graph " + row.myGraph);
        }
        else if (row.myKind == "LevelObject")
        {
            bool found = false;
            // Any one of the listed levels is enough, and levels that do not load are passed over.
            // With no levels listed the loop never runs, so the row always fails.
            for (const std::string& name : row.myLevels)
            {
                const auto level = registry.GetAsset<LevelAsset>(name, true, false);
                if (!level || !level->myResource)
                    continue;
                for (const LevelObject& object : level->myResource->Objects)
                {
                    // A tag row must equal an entry of the object's Tags. A prefix row uses rfind
                    // at 0 as starts-with, so "Door_" matches "Door_01". Any other row needs an
                    // exact name.
                    if (row.myTag)
                        found =
                            found || std::find(object.Tags.begin(), object.Tags.end(), row.myName) != object.Tags.end();
                    else
                        found =
                            found || (row.myPrefix ? object.Name.rfind(row.myName, 0) == 0 : object.Name == row.myName);
                }
            }
            // The message names only the first listed level, adding " or the others" when there
            // are more.
            if (!found)
                failures.push_back(row.myName + " is no object of " +
                                   (row.myLevels.empty() ? "any level" : row.myLevels.front()) +
                                   (row.myLevels.size() > 1 ? " or the others" : ""));
        }
        else if (row.myKind == "Factory" && factories.count(row.myName) == 0)
        {
            failures.push_back("no level of the manifest builds an object with the factory " + row.myName);
        }
    }
    return failures;
}

// Each line is prefixed with a newline and two spaces so the list follows a header message. No
// lines give an empty string.
std::string Join(const std::vector<std::string>& someLines)
{
    std::string text;
    for (const std::string& line : someLines)
        text += "\n  " + line;
    return text;
}

// What a compiled level refers to, one name or tag a line.
std::string LevelReferences(const std::filesystem::path& aFile)
{
    // The compiled file is loaded directly, bypassing the registry. When it cannot be read, the
    // returned text is a single line naming the file.
    LevelAsset level;
    if (!level.Load(aFile) || !level.myResource)
        return "unreadable level " + aFile.filename().string();
    std::string text;
    // One reference per line. The callers' regex finds names anywhere in the text, so the
    // separation only keeps adjacent names from running together.
    const auto add = [&text](const std::string& aName) { text += aName + "\n"; };
    // Only actor tags, graph names, string property values, and mesh model and material names are
    // gathered. Object names and Tags are left out, as the comment in the scan says they name no
    // asset.
    for (const LevelObject& object : level.myResource->Objects)
    {
        for (const std::string& tag : object.ActorTags)
            add(tag);
        for (const LevelPropertyGroup& group : object.PropertyGroups)
        {
            add(group.GraphName);
            for (const LevelProperty& property : group.Properties)
            {
                // get_if yields null for non-string property values, so numbers and other kinds
                // are skipped.
                if (const auto* value = std::get_if<std::string>(&property.Value))
                    add(*value);
            }
        }
        for (const ComponentDesc& component : object.Components)
        {
            // The pointer form of any_cast yields null when Desc holds another type. Components
            // other than the two mesh kinds add nothing.
            if (const auto* mesh = std::any_cast<StaticMeshComponentDesc>(&component.Desc))
            {
                add(mesh->ModelName);
                for (const std::string& material : mesh->Materials)
                    add(material);
            }
            else if (const auto* animated = std::any_cast<AnimatedMeshComponentDesc>(&component.Desc))
            {
                add(animated->ModelName);
                for (const std::string& material : animated->Materials)
                    add(material);
            }
        }
    }
    // Each level material contributes its master material and four textures. Empty fields add
    // blank lines, which the name regex never matches.
    for (const auto& [name, material] : level.myResource->Materials)
    {
        for (const std::string& reference : {material.MasterMaterial, material.AlbedoTexture, material.NormalTexture,
                                             material.MaterialTexture, material.EffectsTexture})
            add(reference);
    }
    return text;
}

// The fixture reads the manifest for each test. The game is started by the tests that need it, not
// here.
class RequiredContent : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        myRows = Manifest();
        // The lower bound stops the whole test when the manifest is truncated or nearly empty,
        // instead of every check passing vacuously.
        ASSERT_GT(myRows.size(), 300u);
    }

    std::vector<Row> myRows;
};

// Pending rows are reported by skipping, so they show in the results without failing the run.
TEST_F(RequiredContent, NoRowIsPending)
{
    std::vector<std::string> pending;
    for (const Row& row : myRows)
    {
        if (!row.myPending.empty())
            pending.push_back(row.myName + " (" + row.myKind + "): " + row.myPending);
    }
    if (!pending.empty())
        GTEST_SKIP() << "pending rows:" << Join(pending);
}

TEST_F(RequiredContent, EveryAssetRowLoadsThroughTheRegistryWithoutAnAssetLine)
{
    // Both checks query the registry and renderer of a running game, so the game must start first.
    ASSERT_TRUE(StartGame());
    const std::vector<std::string> failures = CheckAssetRows(myRows);
    EXPECT_TRUE(failures.empty()) << failures.size() << " rows fail:" << Join(failures);
    const std::vector<std::string> defaults = CheckDefaultMaterialRows(myRows);
    EXPECT_TRUE(defaults.empty()) << Join(defaults);
}

TEST_F(RequiredContent, SoundsAreBankEventsUIObjectsEntriesLevelObjectsAndFactoriesAreInTheirFiles)
{
    // The sound check needs the banks loaded by the started game, and the containment check needs
    // its registry.
    ASSERT_TRUE(StartGame());
    const std::vector<std::string> sounds = CheckSoundRows(myRows);
    EXPECT_TRUE(sounds.empty()) << Join(sounds);
    const std::vector<std::string> contained = CheckContainedRows(myRows);
    EXPECT_TRUE(contained.empty()) << Join(contained);
}

// A manifest naming what the tree lacks fails, naming each missing name; one naming what it has
// passes.
TEST_F(RequiredContent, AManifestNamingAMissingAssetFailsNamingIt)
{
    ASSERT_TRUE(StartGame());
    // This fixed manifest mixes present and absent names. Six rows reach CheckAssetRows: the
    // pending SM_AlsoMissing is skipped and the other kinds belong to other checks. SM_Cube,
    // M_Cube and UE_Level1_Level load, which leaves three failures in row order.
    const std::vector<Row> rows = ReadManifest(R"({"rows": [
        {"name": "SM_Cube", "kind": "StaticModelAsset"},
        {"name": "SM_NoSuchModel", "kind": "StaticModelAsset"},
        {"name": "M_Cube", "kind": "MaterialAsset"},
        {"name": "T_NoSuchTexture_C", "kind": "TextureAsset"},
        {"name": "SK_Player", "kind": "StaticModelAsset"},
        {"name": "event:/UI/NoSuchSound", "kind": "SoundEvent"},
        {"name": "NoSuchButton", "kind": "UIObject", "layout": "UI_MainMenu"},
        {"name": "NoSuchEntry", "kind": "Entry", "graph": "SG_Gate"},
        {"name": "M_NoSuchDefault", "kind": "DefaultMaterial"},
        {"name": "NoSuchFactory", "kind": "Factory"},
        {"name": "UE_Level1_Level", "kind": "LevelAsset"},
        {"name": "SM_AlsoMissing", "kind": "StaticModelAsset", "pending": "made later"}
    ]})");
    const std::vector<std::string> assets = CheckAssetRows(rows);
    // The count is asserted so that the indexing below stays in range.
    ASSERT_EQ(assets.size(), 3u) << Join(assets);
    EXPECT_EQ(assets[0].rfind("SM_NoSuchModel (StaticModelAsset) does not load: ", 0), 0u) << assets[0];
    // This prefix stops before the colon, so it passes whether or not the failed load logged an
    // asset line.
    EXPECT_EQ(assets[1].rfind("T_NoSuchTexture_C (TextureAsset) does not load", 0), 0u) << assets[1];
    // A skinned model is no static model: its name breaks the rule of the class asked for.
    EXPECT_EQ(assets[2].rfind("SK_Player (StaticModelAsset) does not load: ", 0), 0u) << assets[2];
    // The quoted first asset line must carry the validation message of the registry.
    EXPECT_NE(assets[2].find("failed validation"), std::string::npos) << assets[2];
    EXPECT_EQ(CheckSoundRows(rows),
              (std::vector<std::string>{"event:/UI/NoSuchSound is no event of the loaded banks"}));
    EXPECT_EQ(CheckDefaultMaterialRows(rows),
              (std::vector<std::string>{"M_NoSuchDefault hashes to none of the renderer's materials"}));
    // The order follows the rows: UIObject, then Entry, then Factory. The factory set comes only
    // from UE_Level1_Level.
    EXPECT_EQ(CheckContainedRows(rows),
              (std::vector<std::string>{"NoSuchButton is no object of the layout UI_MainMenu",
                                        "NoSuchEntry is no entry point of the graph SG_Gate",
                                        "no level of the manifest builds an object with the factory NoSuchFactory"}));
}

// The lines of a stretch of log that the issue's categories and the script runtime report as errors.
std::vector<std::string> ErrorLines(const std::string& aLog, const std::vector<std::string>& someScriptLines)
{
    // Only ERROR lines count here, not warnings, and only in these four categories. Script output
    // is kept when it begins with "ERROR" and is tagged "[script]".
    static const std::regex line(R"(\[ *ERROR *\] \[(Asset|Scene|Factory|Game)\].*)");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(aLog.begin(), aLog.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    for (const std::string& script : someScriptLines)
    {
        if (script.rfind("ERROR", 0) == 0)
            lines.push_back("[script] " + script);
    }
    return lines;
}

// Each registered scene name builds: pushed by name on the running game, a loading scene followed
// through its hand-over, the scene's frames run, without an error line. A loading scene's level,
// once on top, runs as many frames as a scene pushed directly.
TEST_F(RequiredContent, EverySceneRowBuildsByItsNameWithoutAnErrorLine)
{
    // Failures from every scene are gathered and reported together. A failed StartGame still stops
    // the whole test.
    std::vector<std::string> failures;
    for (const Row& row : myRows)
    {
        if (row.myKind != "Scene" || !row.myPending.empty())
            continue;
        SCOPED_TRACE(row.myName);
        // Each scene gets a freshly started game, which Game::Shutdown ends at the bottom of the
        // loop.
        ASSERT_TRUE(StartGame());
        // With a fixed step the frame on which a loading scene hands over does not depend on wall
        // time, as the comment below says.
        Engine::SetFixedTimeStep(1.0f / 60.0f);
        std::vector<std::string> scriptLines;
        // ExchangeSink hands back the sink it replaced. That sink is restored only after the
        // capture scope closes, so script lines of every frame land in scriptLines.
        ScriptGraphOutput::Sink previous =
            ScriptGraphOutput::ExchangeSink([&](std::string_view aLine) { scriptLines.emplace_back(aLine); });
        // A name holding "Loading" marks a loading scene, and its level is derived from the part
        // before that word. "Level1Loading" gives "Level1" and so "UE_Level1_Level".
        const bool loading = row.myName.find("Loading") != std::string::npos;
        std::string top;
        const std::string level = loading ? "UE_" + row.myName.substr(0, row.myName.find("Loading")) + "_Level" : "";
        // The frames a scene runs: a direct push ends at frame 60, and a loading scene's level
        // gets 60 frames after its hand-over.
        constexpr std::uint64_t SceneFrames = 60;
        {
            TestSupport::LogCapture log;
            FrameScript script;
            // At most 900 frames for a loading scene and its hand-over. At the fixed step the loading
            // scene's update waits for its level's build, so the hand-over frame does not depend on
            // how fast the pool worker ran.
            script.myLastFrame = loading ? 900 : SceneFrames;
            // Only frames 0, 20, 40 and so on are rendered; the rest only update.
            script.myRender = [](std::uint64_t aFrame) { return aFrame % 20 == 0; };
            script.myBefore = [&](std::uint64_t aFrame) {
                // The push happens once, on frame 2. An unknown name makes Push return null, which
                // is recorded while the frames still run.
                if (aFrame == 2 && Engine::Get()->GetSceneManager()->Push(row.myName.c_str()) == nullptr)
                    failures.push_back(row.myName + " is no registered scene");
            };
            bool handedOver = false;
            // After each frame the top scene's name is recorded. At the first frame the level is
            // on top, the end is pulled in to that frame plus 60: a hand-over at frame 300 ends at
            // 360. Without a hand-over the run lasts 900 frames.
            script.myAfter = [&](std::uint64_t aFrame) {
                SceneManager& scenes = *Engine::Get()->GetSceneManager();
                if (scenes.GetStackSize() > 0)
                    top = scenes.GetScene(scenes.GetStackSize() - 1)->GetName();
                if (loading && !handedOver && top == level)
                {
                    handedOver = true;
                    script.myLastFrame = std::min(script.myLastFrame, aFrame + SceneFrames);
                }
            };
            RunFrames(script);
            // The log is read while the capture is still open, and the script lines gathered in
            // the same run are merged in.
            for (const std::string& line : ErrorLines(log.Text(), scriptLines))
                failures.push_back(row.myName + ": " + line);
        }
        ScriptGraphOutput::ExchangeSink(previous);
        if (loading)
        {
            // A loading scene whose level never reached the top fails, naming what was on top.
            // That name stays empty if the stack was always empty.
            if (top != level)
                failures.push_back(row.myName + " did not hand over to " + level + "; on top: " + top);
        }
        Game::Shutdown();
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:" << Join(failures);
}

// Every asset name the content gives (compiled levels, layouts, materials, emitters, graphs) is a
// row or a level compiler's output; every event of the bank is a row; no two files of the tree
// share a registry key.
TEST_F(RequiredContent, EveryNameTheContentGivesIsARowAndNoTwoFilesShareAKey)
{
    // The reverse check reads the source tree directly and never starts the game.
    const std::filesystem::path assets = RepositoryAssets();
    std::set<std::string> rows;
    for (const Row& row : myRows)
    {
        // Row names are compared case-insensitively. A shader row is reduced to its stem because
        // the shader fields below capture only word characters, which never include an extension's
        // dot.
        std::string name = row.myName;
        if (row.myKind == "ShaderAsset")
            name = std::filesystem::path(name).stem().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        rows.insert(name);
    }
    // The level compiler's own outputs for each source: its level, nav mesh and merged models.
    std::set<std::string> compiled;
    // The base names of the level sources: "Level1.level.json" gives "Level1". Only these three
    // folders count.
    for (const char* folder : {"Levels", "Levels/Gyms", "Levels/Menus"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(assets / folder))
        {
            const std::string file = entry.path().filename().string();
            if (file.ends_with(".level.json"))
                compiled.insert(file.substr(0, file.size() - std::string(".level.json").size()));
        }
    }
    // A name is compiler output when it has one of the three shapes and its captured part is a
    // compiled source. "SM_Level1_Geo_3" matches the fourth group as "Level1". Only one of groups
    // 2 to 4 takes part in any match.
    const auto isCompilerOutput = [&](const std::string& aName) {
        static const std::regex output(R"(^(UE_(\w+)_Level|NM_(\w+)|SM_(\w+)_Geo_\d+)$)");
        std::smatch match;
        if (!std::regex_match(aName, match, output))
            return false;
        for (int group = 2; group <= 4; ++group)
        {
            if (match[group].matched && compiled.count(match[group].str()) != 0)
                return true;
        }
        return false;
    };
    // The leading word boundary keeps a prefix from starting mid-word, so "XM_Foo" yields no
    // "M_Foo". A name runs over letters, digits and underscores and stops at a dot.
    static const std::regex assetName(
        R"(\b(?:SM|SK|M|T|A|AE|PES|UI|BNSFX|PSET|ESET|CSET|INPUT|CUR|VID|F|CSQ|SG|VS|NM|UE)_[A-Za-z0-9_]+)");
    // The captured value of each shader key is checked against the rows on its own, apart from the
    // prefixed names.
    static const std::regex shaderName(R"re("(?:VertexShader|PixelShader|GeometryShader)"\s*:\s*"(\w+)")re");
    std::set<std::string> missing;
    const auto scan = [&](const std::filesystem::path& aFile) {
        // Of the levels, the compiled ones (the others are the engine's test fixtures), by what
        // they refer to: models, materials and their textures, graphs and their text values, actor
        // tags. Object names and engine tags name no asset.
        if (aFile.extension() == ".bl" && !isCompilerOutput(aFile.stem().string()))
            return;
        // Compiled levels are read structurally through LevelReferences; every JSON file is
        // scanned as raw text.
        const std::string text = aFile.extension() == ".bl" ? LevelReferences(aFile) : ReadText(aFile);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), assetName); it != std::sregex_iterator(); ++it)
        {
            std::string name = it->str();
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // A name counts as missing only when no row matches it case-insensitively and it is
            // not a compiler output.
            if (rows.count(lower) == 0 && !isCompilerOutput(name))
                missing.insert(name + " (named in " + std::filesystem::relative(aFile, assets).generic_string() + ")");
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), shaderName); it != std::sregex_iterator(); ++it)
        {
            std::string lower = (*it)[1].str();
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (rows.count(lower) == 0)
                missing.insert((*it)[1].str() + " (named in " +
                               std::filesystem::relative(aFile, assets).generic_string() + ")");
        }
    };
    // Each source is a folder, a file-name prefix and an extension. The empty prefix for Graphs
    // admits every .json there, since starts_with("") is true.
    const struct
    {
        std::filesystem::path myFolder;
        std::string myPrefix;
        std::string myExtension;
    } sources[] = {
        {assets / "Generated" / "Levels", "UE_", ".bl"}, {assets / "UI", "UI_", ".json"},
        {assets / "Generated" / "UI", "UI_", ".json"},   {assets / "Materials", "M_", ".json"},
        {assets / "Particles", "PES_", ".json"},         {assets / "Graphs", "", ".json"},
    };
    std::size_t scanned = 0;
    for (const auto& source : sources)
    {
        for (const auto& entry : std::filesystem::directory_iterator(source.myFolder))
        {
            if (entry.path().extension() != source.myExtension ||
                !entry.path().filename().string().starts_with(source.myPrefix))
                continue;
            scan(entry.path());
            ++scanned;
        }
    }
    // A scan that finds too few files fails here, so an empty or moved folder cannot pass
    // unnoticed.
    EXPECT_GT(scanned, 60u);
    EXPECT_TRUE(missing.empty()) << missing.size() << " names are no row:" << Join({missing.begin(), missing.end()});

    // Every event of the bank is a row.
    static const std::regex eventPath(R"re("path"\s*:\s*"(event:/[^"]+)")re");
    // The event paths are taken from the bank's JSON text and compared lower-cased with the rows.
    const std::string bank = ReadText(assets / "Audio" / "Master.bank.json");
    std::vector<std::string> events;
    for (auto it = std::sregex_iterator(bank.begin(), bank.end(), eventPath); it != std::sregex_iterator(); ++it)
    {
        std::string lower = (*it)[1].str();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (rows.count(lower) == 0)
            events.push_back((*it)[1].str());
    }
    // An unreadable bank gives empty text and no events, which this expectation turns into a
    // failure.
    EXPECT_GT(bank.size(), 0u);
    EXPECT_TRUE(events.empty()) << "bank events that are no row:" << Join(events);

    // The registry files every asset by its lower-case file name: two files of one name would
    // hide one another.
    std::map<std::string, std::vector<std::string>> byKey;
    // The whole tree is walked and each file is keyed by its lower-cased name with its extension.
    // "Foo.json" and "foo.JSON" in different folders share a key.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets))
    {
        if (!entry.is_regular_file())
            continue;
        std::string key = entry.path().filename().string();
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        byKey[key].push_back(std::filesystem::relative(entry.path(), assets).generic_string());
    }
    std::vector<std::string> shared;
    for (const auto& [key, files] : byKey)
    {
        // Only the first two files of a shared key are named, even when more share it.
        if (files.size() > 1)
            shared.push_back(key + ": " + files[0] + ", " + files[1]);
    }
    EXPECT_TRUE(shared.empty()) << "files sharing a registry key:" << Join(shared);
}
} // namespace
