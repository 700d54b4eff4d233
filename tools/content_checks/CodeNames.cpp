/*
 * Checks that every name the game's code reads from its tables is present in the assets: input
 * actions in the merged input maps, UI objects in their layouts, particle emitter names, sound
 * events, buses and parameters in the master bank, and each scene's UI layout. All these checks
 * share one Checker, which reads each JSON source once, keeps it for the run and places each
 * report at the JSON node it concerns. Check runs the checks in a fixed order and returns their
 * reports in that order. CheckAssets is separate: it looks up typed asset names through AssetNames
 * and reports them against the assets folder, with no position in any file.
 */
#include "CodeNames.h"

#include "GraphNamesChecker.h"
#include "JsonSourceError.h"

#include "assets/AnimationAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/CodeAssetNames.h"
#include "assets/CursorAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/InputMapAsset.h"
#include "assets/LevelAsset.h"
#include "assets/PlayerSettingsAsset.h"
#include "assets/TextAsset.h"
#include "assets/UnknownKeys.h"
#include "audio/SoundEventNames.h"
#include "engine/InputActionName.h"
#include "foundation/StringHash.h"
#include "game/LevelSceneTable.h"
#include "game/MenuSceneLevels.h"
#include "gameplay/GameInputNames.h"
#include "gameplay/player/PlayerSequenceNames.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "ui/UICodeNames.h"
#include "ui/UIInput.h"
#include "video/VideoAsset.h"

#include <algorithm>
#include <functional>
#include <map>
#include <span>

namespace CodeNames
{
namespace
{
using GraphNames::Detail::Json;
using GraphNames::Detail::Quoted;
using GraphNames::Detail::Source;
using GraphNames::Detail::TextOf;

// The entries of one kind a source gives: a list's elements that pass the filter, by the string of
// their key member.
struct Kind
{
    // The report text joins this with the name, so "button" gives "reads the button \"Jump\"".
    std::string myName; // how a report names the kind: "button", "\"Visual\" object"
    // The top-level member of the document that holds the array of entries.
    const char* myList;
    // The string member of each element that gives the entry's name.
    const char* myKey;
    // By default every element with a string key is an entry; CheckUI uses a filter to split one
    // list into two kinds.
    std::function<bool(const Json&)> myAccepts = [](const Json&) { return true; };
};

struct Entry
{
    std::string myText;
    // The key's own node, so a report can point at the place the name is written.
    const Json* myAt = nullptr;
};

// Gives nothing when the list is missing or is not an array. Elements that are not objects, or
// that have no string key, are skipped before the filter is asked.
std::vector<Entry> EntriesOf(const Source& aSource, const Kind& aKind)
{
    std::vector<Entry> entries;
    const Json* list = JsonWrapper::FindMember(aSource.myDocument, aKind.myList);
    if (list == nullptr || !list->IsArray())
        return entries;
    for (const Json& element : list->GetArray())
    {
        const Json* key = element.IsObject() ? JsonWrapper::FindString(element, aKind.myKey) : nullptr;
        if (key != nullptr && aKind.myAccepts(element))
            entries.push_back({TextOf(*key), key});
    }
    return entries;
}

class Checker
{
public:
    Checker(const std::filesystem::path& anAssetsDir, const GraphNames::EditedTexts& someEdits)
        : myAssetsDir(anAssetsDir), myFiles(anAssetsDir, someEdits)
    {
    }

    // aName, which aTable declares, is an entry of someKinds[aKind] of the file; the other kinds
    // are those the same name could be given as by mistake.
    void Require(const std::filesystem::path& aFile, const std::vector<Kind>& someKinds, std::size_t aKind,
                 std::string_view aName, std::string_view aTable)
    {
        // A file that cannot be read gives no report here.
        const Source* source = Read(aFile);
        if (source == nullptr)
            return;
        const Kind& kind = someKinds[aKind];
        const std::vector<Entry> entries = EntriesOf(*source, kind);
        for (const Entry& entry : entries)
        {
            if (entry.myText == aName)
                return;
        }
        const std::string what = "the game's code (" + std::string(aTable) + ") reads the " + kind.myName + " " +
                                 Quoted(aName) + ", which " + aFile.stem().string() + " does not give";
        // When the name is missing as the wanted kind, the other kinds are searched first. A
        // button the code wants that the file lists under "Axes" is reported at that axis entry as
        // "it is a axis here".
        for (std::size_t other = 0; other < someKinds.size(); ++other)
        {
            if (other == aKind)
                continue;
            for (const Entry& entry : EntriesOf(*source, someKinds[other]))
            {
                if (entry.myText == aName)
                    return Add(*source, entry.myAt, what + "; it is a " + someKinds[other].myName + " here");
            }
        }
        std::vector<std::string_view> names;
        for (const Entry& entry : entries)
            names.push_back(entry.myText);
        // Next, the report goes at the closest name of the wanted kind. An empty result means no
        // name was close enough.
        const std::string nearest = UnknownKeys::Nearest(aName, names);
        for (const Entry& entry : entries)
        {
            if (!nearest.empty() && entry.myText == nearest)
                return Add(*source, entry.myAt, what + "; the nearest " + kind.myName + " here is " + Quoted(nearest));
        }
        // As a last resort the report points at the list's member name. When the list itself is
        // missing the node is null, and Add places the report at offset 0.
        const auto list = source->myDocument.FindMember(kind.myList);
        Add(*source, list != source->myDocument.MemberEnd() ? &list->name : nullptr,
            what + " (no " + Quoted(kind.myList) + " entry has the " + Quoted(kind.myKey) + " " + Quoted(aName) + ")");
    }

    // The file's string member aMember is aName, which aTable declares.
    void RequireMember(const std::filesystem::path& aFile, const char* aMember, std::string_view aName,
                       const std::string& aWhat, std::string_view aTable)
    {
        const Source* source = Read(aFile);
        if (source == nullptr)
            return;
        const Json* value = JsonWrapper::FindString(source->myDocument, aMember);
        if (value != nullptr && TextOf(*value) == aName)
            return;
        const std::string what = "the game's code (" + std::string(aTable) + ") " + aWhat + " " + Quoted(aName) +
                                 " of " + aFile.stem().string();
        // A value that is present but wrong is reported at that value. A missing member has no
        // node, so its report goes at the start of the file.
        if (value != nullptr)
            return Add(*source, value, what + ", whose " + Quoted(aMember) + " is " + Quoted(TextOf(*value)));
        Add(*source, nullptr, what + ", which has no " + Quoted(aMember));
    }

    // Moves the gathered reports out to the caller.
    std::vector<std::string> Take() { return std::move(myReports); }

    // A report no file holds the place of.
    void AddLine(const std::string& aReport) { myReports.push_back(aReport); }

    const std::filesystem::path& AssetsDir() const { return myAssetsDir; }

    // A file is read at most once. Whatever myFiles.Read gives is kept, even an empty pointer, so
    // an unreadable file is not read again.
    const Source* Read(const std::filesystem::path& aFile)
    {
        auto found = mySources.find(aFile);
        if (found == mySources.end())
            found = mySources.emplace(aFile, myFiles.Read(aFile)).first;
        return found->second.get();
    }

    void Add(const Source& aSource, const Json* anAt, const std::string& aReason)
    {
        // Offset 0 is used when there is no node, or when the position table does not know it.
        const std::size_t offset = anAt != nullptr ? aSource.myPositions.Of(*anAt).value_or(0) : 0;
        myReports.push_back(JsonSourceError::Describe(aSource.myPath, aSource.myText, offset, aReason));
    }

private:
    std::filesystem::path myAssetsDir;
    GraphNames::Detail::Files myFiles;
    // The map owns each Source. The pointers Read returns stay valid while the Checker lives,
    // because the map's values are unique_ptrs whose targets never move.
    std::map<std::filesystem::path, std::unique_ptr<Source>> mySources;
    std::vector<std::string> myReports;
};

const std::vector<Kind>& InputKinds()
{
    // CheckInput casts InputActionName::myKind to an index into this vector, so the order here
    // decides which list each kind searches.
    static const std::vector<Kind> kinds = {{"button", "Buttons", "Name"},
                                            {"axis", "Axes", "Name"},
                                            {"planar", "Planars", "Name"},
                                            {"spatial", "Spatials", "Name"}};
    return kinds;
}

// Where the registry finds the map: a file of its name in any folder of the assets, else where it
// belongs.
std::filesystem::path InputMapFile(const JsonAssetCheck::AssetNames& someAssets,
                                   const std::filesystem::path& anAssetsDir, std::string_view aMap)
{
    // Uses the first file of that name with the ".jsonc" extension found anywhere in the assets,
    // falling back to Input/<map>.jsonc.
    return someAssets.Find(aMap, ".jsonc").value_or(anAssetsDir / "Input" / (std::string(aMap) + ".jsonc"));
}

// The input maps as the game merges them (InputMapOrder): each name of a kind answers with the
// first binding of its hash, so a later one of the same hash and kind, in another map or under
// another name, binds nothing and is refused, naming the one the game keeps. A name given twice
// in one map is its own check's report (JsonEachTextOnce). The code's names are then looked for
// in the merged maps, whichever map binds them.
void CheckInput(Checker& aChecker)
{
    const std::vector<Kind>& kinds = InputKinds();
    const JsonAssetCheck::AssetNames assets(aChecker.AssetsDir());
    // For each kind, the names the merge keeps, in the order they were first met.
    std::vector<std::vector<std::string>> merged(kinds.size());
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
    {
        struct Kept
        {
            Entry myEntry;
            const Source* mySource;
            std::string_view myMap;
        };
        // Keyed by name hash and built separately for each kind, so a button and an axis with the
        // same hash do not clash.
        std::map<std::uint32_t, Kept> kept;
        for (const std::string_view map : InputMapOrder)
        {
            const Source* source = aChecker.Read(InputMapFile(assets, aChecker.AssetsDir(), map));
            if (source == nullptr)
                continue;
            for (const Entry& entry : EntriesOf(*source, kinds[kind]))
            {
                const std::uint32_t hash = CommonUtilities::TStringHash<char>(entry.myText).myHash;
                // try_emplace leaves the first entry in place, so the winner is the one from the
                // earliest map in InputMapOrder.
                const auto [first, added] = kept.try_emplace(hash, Kept{entry, source, map});
                if (added)
                {
                    merged[kind].push_back(entry.myText);
                    continue;
                }
                const Kept& winner = first->second;
                // The same name given again in the same map is left to JsonEachTextOnce.
                if (winner.mySource == source && winner.myEntry.myText == entry.myText)
                    continue;
                const std::string where =
                    JsonSourceError::Where(winner.mySource->myPath, winner.mySource->myText,
                                           winner.mySource->myPositions.Of(*winner.myEntry.myAt).value_or(0));
                const std::string kindName = kinds[kind].myName;
                std::string why;
                // Different text means a hash collision. Equal text means the same name is bound
                // again in a later map.
                if (winner.myEntry.myText != entry.myText)
                    why = "the " + kindName + " " + Quoted(entry.myText) + " has the name hash of the " + kindName +
                          " " + Quoted(winner.myEntry.myText) + " of " + std::string(winner.myMap) + " at " + where +
                          ", which the game finds first: the input system tells names apart by their hashes";
                else
                    why = "the " + kindName + " " + Quoted(entry.myText) + " is bound in " + std::string(winner.myMap) +
                          " too, at " + where + ": the game merges the input maps, " + std::string(winner.myMap) +
                          " before " + std::string(map) + ", and keeps the first " + kindName + " of a name";
                aChecker.Add(*source, entry.myAt, why + ", so this one binds nothing");
            }
        }
    }
    // Only names that are missing from the merged list of their kind go to Require, which checks
    // the map the name belongs to and reports either the wrong kind or the nearest name.
    const auto require = [&](std::span<const InputActionName> someNames, std::string_view aTable) {
        for (const InputActionName& name : someNames)
        {
            const std::vector<std::string>& given = merged[static_cast<std::size_t>(name.myKind)];
            if (std::find(given.begin(), given.end(), name.myName) == given.end())
                aChecker.Require(InputMapFile(assets, aChecker.AssetsDir(), name.myMap), kinds,
                                 static_cast<std::size_t>(name.myKind), name.myName, aTable);
        }
    };
    require(GameInput::Names, "gameplay/GameInputNames.h");
    require(UIInput::Names, "ui/UIInput.h");
}

void CheckUI(Checker& aChecker)
{
    // An object counts as visual only when its "Type" is the string "Visual"; objects with no
    // "Type" fall into the second kind.
    const auto isVisual = [](const Json& anObject) {
        const Json* type = JsonWrapper::FindString(anObject, "Type");
        return type != nullptr && TextOf(*type) == "Visual";
    };
    // Both kinds read the same "Objects" list and are split by the filter. name->myKind picks
    // index 0 for visual objects and index 1 for buttons.
    const std::vector<Kind> kinds = {{"\"Visual\" object", "Objects", "Name", isVisual},
                                     {"button (an object of another \"Type\" than \"Visual\")", "Objects", "Name",
                                      [isVisual](const Json& anObject) { return !isVisual(anObject); }}};
    for (const UIObjectName* name : UICodeNames::Names)
    {
        // Each UI name's layout file is UI/<layout>.json.
        const std::filesystem::path file = aChecker.AssetsDir() / "UI" / (std::string(name->myLayout) + ".json");
        aChecker.Require(file, kinds, static_cast<std::size_t>(name->myKind), name->myName, "ui/UICodeNames.h");
    }
}

void CheckEmitterNames(Checker& aChecker)
{
    // Each emitter asset must have its "Name" member equal to the name the code uses to stop and
    // restart it.
    for (const CodeEmitterName& emitter : CodeAssetNames::EmitterNames)
        aChecker.RequireMember(aChecker.AssetsDir() / "Particles" / (std::string(emitter.myAsset) + ".json"), "Name",
                               emitter.myName, "stops and restarts the emitter", "assets/CodeAssetNames.h");
}

void CheckSounds(Checker& aChecker)
{
    const std::filesystem::path file = aChecker.AssetsDir() / "Audio" / "Master.bank.json";
    // The indices passed to Require below select from this list: 0 is event, 1 is bus, 2 is
    // parameter.
    const std::vector<Kind> kinds = {
        {"event", "events", "path"}, {"bus", "buses", "path"}, {"parameter", "parameters", "name"}};
    constexpr std::string_view table = "audio/SoundEventNames.h";
    for (std::string_view event : SoundEventNames::Events)
        aChecker.Require(file, kinds, 0, event, table);
    for (std::string_view line : SoundEventNames::CustomLines)
        aChecker.Require(file, kinds, 0, "event:/Custom/" + std::string(line), table);
    for (std::string_view bus : SoundEventNames::Buses)
        aChecker.Require(file, kinds, 1, bus, table);
    for (std::string_view parameter : SoundEventNames::Parameters)
        aChecker.Require(file, kinds, 2, parameter, table);
}
// The layout each scene loads, "UI_" and its level's name (Scene::LoadUILayout): a menu's from its
// source in UI/, a level's written from LevelTemplate.json. One the assets lack is refused at the
// place of the nearest name: a level's at the template's nearest level, a menu's at the "SceneName"
// of the nearest layout (a file renamed).
void CheckSceneLayouts(Checker& aChecker)
{
    const JsonAssetCheck::AssetNames assets(aChecker.AssetsDir());
    // A layout is handled only once across all scenes. It is added to the set before the existence
    // check, so later scenes with the same layout skip it whether it exists or not.
    std::set<std::string> checked;
    const auto require = [&](std::string_view aScene, const char* aLevel, std::string_view aTable, bool aLevelScene) {
        // The layout name is "UI_" followed by the short name of the level file "<level>.bl".
        const std::string level = LevelAsset::MakeShortName(std::string(aLevel) + ".bl");
        const std::string layout = "UI_" + level;
        if (!checked.insert(layout).second || assets.Has<UILayoutAsset>(layout, ".json"))
            return;
        const std::string what = "the game's code (" + std::string(aTable) + ") loads the layout " + Quoted(layout) +
                                 " for the scene " + Quoted(aScene) + ", which is no UI layout of the assets";
        const Source* source = nullptr;
        const Json* at = nullptr;
        std::string nearest;
        if (aLevelScene)
        {
            source = aChecker.Read(aChecker.AssetsDir() / "UI" / "LevelTemplate.json");
            // When the document is not an object, the default iterator is never compared, because
            // the test below checks IsObject first.
            const auto levels = source != nullptr && source->myDocument.IsObject()
                                    ? source->myDocument.FindMember("Levels")
                                    : Json::ConstMemberIterator();
            if (source != nullptr && source->myDocument.IsObject() && levels != source->myDocument.MemberEnd() &&
                levels->value.IsObject())
            {
                std::vector<std::string_view> names;
                for (const auto& member : levels->value.GetObject())
                    names.push_back(TextOf(member.name));
                nearest = UnknownKeys::Nearest(level, names);
                at = &levels->name;
                // The report moves from the "Levels" member to the level whose name equals the
                // nearest one, when such a level exists.
                for (const auto& member : levels->value.GetObject())
                    at = TextOf(member.name) == nearest ? &member.name : at;
                // A level scene is reported against the template only when the template can be
                // read and has a "Levels" object; otherwise it falls through to the layout search
                // below.
                return aChecker.Add(*source, at,
                                    what + ": LevelTemplate.json gives no level " + Quoted(level) +
                                        (nearest.empty() ? "" : "; the nearest is " + Quoted(nearest)));
            }
        }
        // Menu scenes, and level scenes without a usable template, are reported at the closest
        // existing layout's file, which suggests a renamed file.
        const std::vector<std::string> layouts = assets.NamesOf<UILayoutAsset>(".json");
        nearest = UnknownKeys::Nearest(layout, std::vector<std::string_view>(layouts.begin(), layouts.end()));
        const std::optional<std::filesystem::path> file =
            nearest.empty() ? std::nullopt : assets.Find(nearest, ".json");
        source = file ? aChecker.Read(*file) : nullptr;
        // With no near layout, or one that cannot be read, the report names the assets folder and
        // has no place in any file.
        if (source == nullptr)
            return aChecker.AddLine(aChecker.AssetsDir().generic_string() + ": " + what);
        // The report goes at the layout's "SceneName"; when that member is missing the node is
        // null and the report goes at offset 0.
        aChecker.Add(*source, JsonWrapper::FindString(source->myDocument, "SceneName"),
                     what + "; the nearest is " + Quoted(nearest));
    };
    for (const MenuSceneLevel& menu : MenuSceneLevels::Rows)
        require(menu.myScene, menu.myLevel, "game/MenuSceneLevels.h", false);
    for (const LevelSceneRow& row : GetLevelSceneRows())
        require(row.myName, row.myLevel, "game/LevelSceneTable.cpp", true);
}

// How the registry finds an asset of a type the code asks for: the type's default extension (as
// the game registers it) and the names of such assets, for the nearest.
struct AssetType
{
    // The type name as the code's tables spell it; RequireAsset matches it exactly.
    std::string_view myType;
    std::string_view myKind; // as a report names it
    std::string_view myExtension;
    // Whether an asset of this type and name exists under the extension.
    bool (*myHas)(const JsonAssetCheck::AssetNames&, std::string_view);
    // All names of this type, used to find the nearest.
    std::vector<std::string> (*myNames)(const JsonAssetCheck::AssetNames&);
};

// The extension is a template argument, so the capture-free lambdas can use it and still convert
// to the plain function pointers the fields hold.
template <typename T, const char* Extension>
AssetType TypeOf(std::string_view aType, std::string_view aKind)
{
    return {aType, aKind, Extension,
            [](const JsonAssetCheck::AssetNames& someAssets, std::string_view aName) {
                return someAssets.Has<T>(aName, Extension);
            },
            [](const JsonAssetCheck::AssetNames& someAssets) { return someAssets.NamesOf<T>(Extension); }};
}

// Named char arrays with static storage, because a string literal cannot be a template argument.
constexpr char JsonFile[] = ".json";
constexpr char Bm[] = ".bm";
constexpr char Dds[] = ".dds";
constexpr char Jsonc[] = ".jsonc";
constexpr char Txt[] = ".txt";
constexpr char Mp4[] = ".mp4";
constexpr char Bl[] = ".bl";
constexpr char Ba[] = ".ba";
constexpr char Bmp[] = ".bmp";
// Each type appears once, so the lookup in RequireAsset finds at most one row.
const AssetType AssetTypes[] = {
    TypeOf<AnimatedModelAsset, Bm>("AnimatedModelAsset", "animated model"),
    TypeOf<AnimationAsset, Ba>("AnimationAsset", "animation"),
    TypeOf<CursorAsset, Bmp>("CursorAsset", "cursor"),
    TypeOf<EnemySettingsAsset, JsonFile>("EnemySettingsAsset", "enemy settings asset"),
    TypeOf<LevelAsset, Bl>("LevelAsset", "level"),
    TypeOf<PlayerSettingsAsset, JsonFile>("PlayerSettingsAsset", "player settings asset"),
    TypeOf<CameraSequenceAsset, JsonFile>("CameraSequenceAsset", "camera sequence"),
    TypeOf<CameraSettingsAsset, JsonFile>("CameraSettingsAsset", "camera settings asset"),
    TypeOf<FontAsset, JsonFile>("FontAsset", "font"),
    TypeOf<InputMapAsset, Jsonc>("InputMapAsset", "input map"),
    TypeOf<MaterialAsset, JsonFile>("MaterialAsset", "material"),
    TypeOf<ParticleEmitterAsset, JsonFile>("ParticleEmitterAsset", "particle emitter"),
    TypeOf<StaticModelAsset, Bm>("StaticModelAsset", "static model"),
    TypeOf<TextAsset, Txt>("TextAsset", "text asset"),
    TypeOf<TextureAsset, Dds>("TextureAsset", "texture"),
    TypeOf<UILayoutAsset, JsonFile>("UILayoutAsset", "UI layout"),
    TypeOf<VideoAsset, Mp4>("VideoAsset", "video"),
};

void RequireAsset(const JsonAssetCheck::AssetNames& someAssets, const std::filesystem::path& anAssetsDir,
                  std::string_view aType, std::string_view aName, std::string_view aTable,
                  std::vector<std::string>& outReports)
{
    const AssetType* type = nullptr;
    for (const AssetType& known : AssetTypes)
        type = known.myType == aType ? &known : type;
    // An unknown type is reported against the table that names it, not against the assets.
    if (type == nullptr)
    {
        outReports.push_back(std::string(aTable) + ": the asset type " + Quoted(aType) + " of " + Quoted(aName) +
                             " is none the content check knows");
        return;
    }
    if (type->myHas(someAssets, aName))
        return;
    // For example, a missing texture "T_Grass" might be reported with the nearest texture
    // "T_Grass2", if that is the closest name.
    const std::vector<std::string> names = type->myNames(someAssets);
    const std::string nearest = UnknownKeys::Nearest(aName, std::vector<std::string_view>(names.begin(), names.end()));
    outReports.push_back(anAssetsDir.generic_string() + ": the game's code (" + std::string(aTable) + ") loads the " +
                         std::string(type->myKind) + " " + Quoted(aName) + ", which is no " +
                         std::string(type->myKind) + " of the assets" +
                         (nearest.empty() ? "" : "; the nearest is " + Quoted(nearest)));
}
} // namespace

// Builds its own AssetNames and report list without a Checker, so none of its reports carry a file
// position.
std::vector<std::string> CheckAssets(const std::filesystem::path& anAssetsDir)
{
    const JsonAssetCheck::AssetNames assets(anAssetsDir);
    std::vector<std::string> reports;
    for (const CodeAssetName& name : CodeAssetNames::Names)
        RequireAsset(assets, anAssetsDir, name.myType, name.myName, "assets/CodeAssetNames.h", reports);
    // Every player sequence name is checked as a camera sequence.
    for (const char* name : PlayerSequenceNames::Names)
        RequireAsset(assets, anAssetsDir, "CameraSequenceAsset", name, "gameplay/player/PlayerSequenceNames.h",
                     reports);
    return reports;
}

// Reports come out in check order: input, UI, emitters, sounds, scene layouts. Each file is read
// once across all the checks.
std::vector<std::string> Check(const std::filesystem::path& anAssetsDir, const GraphNames::EditedTexts& someEdits)
{
    Checker checker(anAssetsDir, someEdits);
    CheckInput(checker);
    CheckUI(checker);
    CheckEmitterNames(checker);
    CheckSounds(checker);
    CheckSceneLayouts(checker);
    return checker.Take();
}
} // namespace CodeNames
