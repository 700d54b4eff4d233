/*
 * Reads the asset folder's JSON into the checker's model: which factories give which script object
 * parts, particle emitters and their names, materials, camera sequences, scenes with their objects
 * and UI layouts, and script graphs with their variables, nodes and links. Files::Read supplies
 * every document, and an edited text takes the place of the file on disk. ReadScenes runs
 * ReadObjects and then ReadLayout for each scene file. ReadObjects also fills myRuns, which
 * records the graphs each object runs. Many stored Json pointers point into Source documents that
 * the scenes and graphs keep alive through their mySource members.
 */
#include "GraphNamesChecker.h"

#include "GameNames.h"

#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/FileContents.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/GameObjectFactories.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "scripting/ScriptGraphSchema.h"

#include <algorithm>

namespace GraphNames::Detail
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

namespace
{
// Gathers the string elements of the array member aMember, skipping elements that are not strings;
// a missing or non-array member gives an empty list.
std::vector<std::string> Strings(const Json& anObject, const char* aMember)
{
    std::vector<std::string> strings;
    if (const Json* array = FindMember(anObject, aMember); array != nullptr && array->IsArray())
    {
        for (const Json& element : array->GetArray())
        {
            if (element.IsString())
                strings.push_back(TextOf(element));
        }
    }
    return strings;
}
} // namespace

Files::Files(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits)
    : myAssetsDir(anAssetsDir), myEdits(someEdits)
{
}

// Returns nullptr when the text cannot be read, fails to parse, or parses to something other than
// an object. Edits are looked up by the path relative to the assets folder with forward slashes,
// for example "Levels/Intro.level.json".
std::unique_ptr<Source> Files::Read(const std::filesystem::path& aPath) const
{
    auto source = std::make_unique<Source>();
    source->myPath = aPath;
    const auto edited = myEdits.find(aPath.lexically_relative(myAssetsDir).generic_string());
    if (edited != myEdits.end())
        source->myText = edited->second;
    else if (FileContents::ReadAll(aPath, source->myText) != FileContents::ReadResult::Ok)
        return nullptr;
    // Positions are kept so that later reports can point at the Json nodes stored from this
    // document.
    if (JsonWrapper::ParseKeepingPositions(source->myText, true, source->myDocument, source->myPositions).IsError() ||
        !source->myDocument.IsObject())
        return nullptr;
    return source;
}

// Returns the regular files in the folder whose file name ends with anEnding, sorted by path.
// Without aBelow only the folder's own entries are taken. An iteration error ends the walk
// quietly, so a missing folder gives an empty list.
std::vector<std::filesystem::path> Files::List(std::string_view aFolder, std::string_view anEnding, bool aBelow) const
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(myAssetsDir / aFolder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        // Called on every entry so that no subfolder is ever entered; only the folder's direct
        // entries are visited.
        if (!aBelow)
            entry.disable_recursion_pending();
        if (entry->is_regular_file() && entry->path().filename().string().ends_with(anEnding))
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Fills the part givers, emitter sets, material set and camera sequences from the factory table
// and the registry's asset names.
void Checker::ReadAssets()
{
    int count = 0;
    const GameObjectFactoryEntry* factories = GetGameObjectFactoryTable(count);
    for (int i = 0; i < count; ++i)
    {
        const std::string tag = std::string("Factory: ") + factories[i].myFactoryID;
        const std::vector<std::string_view> tags = {tag};
        // The factory's facts are asked with only its own "Factory: <id>" tag, so this records the
        // parts it gives without any further actor tags. A factory with no myGives gives none.
        const std::uint8_t parts = factories[i].myFacts.myGives ? factories[i].myFacts.myGives(tags).myParts : 0;
        for (const std::uint8_t part : {ScriptObjectPart::MovingBody, ScriptObjectPart::Resettable,
                                        ScriptObjectPart::Lever, ScriptObjectPart::Controller})
        {
            // The parts are bit flags; a factory is filed under each of the four parts whose bit
            // it sets.
            if ((parts & part) != 0)
                myPartGivers[part].insert(factories[i].myFactoryID);
        }
    }
    for (const std::string& name : myAssets.NamesOf<ParticleEmitterAsset>(".json"))
    {
        myEmitters.insert(name);
        const std::optional<std::filesystem::path> path = myAssets.Find(name, ".json");
        const std::unique_ptr<Source> source = path ? myFiles.Read(*path) : nullptr;
        // An emitter whose file is unreadable or has no string "Name" still counts as an emitter,
        // but it adds no emitter name.
        if (const Json* emitterName = source ? FindString(source->myDocument, "Name") : nullptr)
        {
            myEmitterNames.insert(TextOf(*emitterName));
            // Keyed by the lowercased asset name, so that lookups ignore case.
            myEmitterNameOf[AssetRegistry::ToLower(name)] = TextOf(*emitterName);
        }
    }
    for (const std::string& name : myAssets.NamesOf<MaterialAsset>(".json"))
        myMaterials.insert(name);
    for (const std::string& name : myAssets.NamesOf<CameraSequenceAsset>(".json"))
    {
        const std::optional<std::filesystem::path> path = myAssets.Find(name, ".json");
        CameraSequence sequence;
        // A sequence whose file cannot be read is still stored, with a null source, so that its
        // name is still known.
        sequence.mySource = path ? myFiles.Read(*path) : nullptr;
        if (sequence.mySource != nullptr)
        {
            const Json& document = sequence.mySource->myDocument;
            sequence.myNext = FindString(document, "NextSequence");
            const Json* type = FindMember(document, "SequenceType");
            const Json* focus = FindMember(document, "FocusType");
            // ReferenceObject is only read when SequenceType is the integer 1, and LookAtObject
            // only when FocusType is the integer 1.
            if (type != nullptr && type->IsInt() && type->GetInt() == 1)
                sequence.myReference = FindString(document, "ReferenceObject");
            if (focus != nullptr && focus->IsInt() && focus->GetInt() == 1)
                sequence.myLookAt = FindString(document, "LookAtObject");
        }
        // mySequences is keyed by the lowercased name, while mySequenceNames keeps the name as
        // written.
        mySequences.emplace(AssetRegistry::ToLower(name), std::move(sequence));
        mySequenceNames.insert(name);
    }
}

void Checker::ReadScenes()
{
    for (const char* folder : {"Levels", "Levels/Gyms", "Levels/Menus"})
    {
        for (const std::filesystem::path& file : myFiles.List(folder, ".level.json"))
        {
            auto scene = std::make_unique<Scene>();
            std::string name = file.filename().string();
            // Strips the ending, so "Intro.level.json" gives the scene name "Intro".
            scene->myName = name.substr(0, name.size() - std::string_view(".level.json").size());
            scene->mySource = myFiles.Read(file);
            // A scene whose file cannot be read is dropped. It gets no objects, no layout and no
            // entry in myScenes.
            if (scene->mySource == nullptr)
                continue;
            // ReadObjects records pointers to this scene in myRuns before the scene is moved into
            // myScenes. That is sound because the Scene lives on the heap and its address does not
            // change.
            ReadObjects(*scene);
            ReadLayout(*scene);
            myScenes.push_back(std::move(scene));
        }
    }
}

// Builds one SceneObject for each entry of "Objects" that has a string "Name", merging into it
// what its factory, body and light give. Its graph runs go into myRuns, and its tags are added to
// the scene's tag set.
void Checker::ReadObjects(Scene& aScene)
{
    const Json* objects = FindMember(aScene.mySource->myDocument, "Objects");
    if (objects == nullptr || !objects->IsArray())
        return;
    for (const Json& source : objects->GetArray())
    {
        const Json* name = FindString(source, "Name");
        if (name == nullptr)
            continue;
        SceneObject object;
        object.myName = TextOf(*name);
        object.myAt = name;
        for (const std::string& tag : Strings(source, "Tags"))
            object.myTags.insert(tag);
        // As the compiler hands them to the factory: its id first.
        std::vector<std::string> actorTags = Strings(source, "ActorTags");
        const Json* factory = FindString(source, "Factory");
        std::vector<std::string> graphs;
        if (factory != nullptr)
        {
            object.myFactory = TextOf(*factory);
            // The factory tag is put in front of the written actor tags, so myGives receives for
            // example {"Factory: Door", "Open"}.
            actorTags.insert(actorTags.begin(), "Factory: " + TextOf(*factory));
            const FactoryLevelFacts& facts = GameNames::GameFactoryFacts(TextOf(*factory));
            // The object reads emitter names only if one of its factory's words is the emitter
            // name prefix. Only then are its prefixed actor tags kept as positions for reports.
            object.myReadsEmitters =
                std::any_of(facts.myWords.begin(), facts.myWords.end(), [](const FactoryTagWord& aWord) {
                    return std::string_view(aWord.myWord) == FactoryTags::EmitterNamePrefix;
                });
            const Json* tags = FindMember(source, "ActorTags");
            if (object.myReadsEmitters && tags != nullptr && tags->IsArray())
            {
                for (const Json& tag : tags->GetArray())
                {
                    if (tag.IsString() && TextOf(tag).starts_with(FactoryTags::EmitterNamePrefix))
                        object.myEmitterTags.push_back(&tag);
                }
            }
            if (facts.myGives != nullptr)
            {
                const std::vector<std::string_view> views(actorTags.begin(), actorTags.end());
                FactoryGiven given = facts.myGives(views);
                object.myTags.insert(given.myTags.begin(), given.myTags.end());
                if (given.myName)
                    object.myName = *given.myName;
                object.myWaypointIndex = given.myWaypointIndex;
                object.myParts = given.myParts;
                graphs = std::move(given.myGraphs);
            }
        }
        // Population gives an object without a factory the body its "Body" says.
        const Json* body = factory == nullptr ? FindString(source, "Body") : nullptr;
        // Only objects without a factory get a moving body this way, and only for the body kinds
        // "Kinematic" and "Simulated".
        if (body != nullptr && (TextOf(*body) == "Kinematic" || TextOf(*body) == "Simulated"))
            object.myParts |= ScriptObjectPart::MovingBody;
        // Population names and tags a directional light's object so.
        if (const Json* light = FindMember(source, "Light"))
        {
            if (const Json* kind = FindString(*light, "Kind"); kind != nullptr && TextOf(*kind) == "Directional")
            {
                object.myTags.insert("DirectionalLight");
                // This comes after the factory's answer, so a directional light's name and tag win
                // over any name the factory gave.
                object.myName = "DirectionalLight";
            }
        }
        for (const std::string& graph : graphs)
            myRuns[graph].push_back({&aScene, TextOf(*name), nullptr, aScene.myObjects.size()});
        if (const Json* list = FindMember(source, "Graphs"); list != nullptr && list->IsArray())
        {
            for (const Json& entry : list->GetArray())
            {
                // Entries without a string "Name" are skipped. A listed graph keeps its entry's
                // "Vars" member, or null if it has none.
                if (const Json* graph = FindString(entry, "Name"))
                    myRuns[TextOf(*graph)].push_back(
                        {&aScene, TextOf(*name), FindMember(entry, "Vars"), aScene.myObjects.size()});
            }
        }
        aScene.myTags.insert(object.myTags.begin(), object.myTags.end());
        aScene.myObjects.push_back(std::move(object));
    }
}

void Checker::ReadLayout(Scene& aScene)
{
    // The layout asset is named from the scene, so scene "Intro" looks for "UI_Intro".
    aScene.myLayout = "UI_" + aScene.myName;
    const std::optional<std::filesystem::path> path = myAssets.Find(aScene.myLayout, ".json");
    const std::unique_ptr<Source> layout = path ? myFiles.Read(*path) : nullptr;
    // myHasLayout is false both when no such asset exists and when its file cannot be read. In
    // either case the scene has no visuals.
    aScene.myHasLayout = layout != nullptr;
    const Json* objects = layout ? FindMember(layout->myDocument, "Objects") : nullptr;
    if (objects == nullptr || !objects->IsArray())
        return;
    for (const Json& object : objects->GetArray())
    {
        const Json* name = FindString(object, "Name");
        const Json* type = FindString(object, "Type");
        // Only objects whose "Type" is "Visual" are recorded, and only by name. The layout's
        // source is freed when this method returns.
        if (name != nullptr && type != nullptr && TextOf(*type) == "Visual")
            aScene.myVisuals.insert(TextOf(*name));
    }
}

void Checker::ReadGraphs()
{
    const ScriptGraphSchema& schema = ScriptGraphSchema::Instance();
    // The graphs step builds those of Graphs' folders too, which the game finds by name alike.
    for (const std::filesystem::path& file : myFiles.List("Graphs", ".graph.json", true))
    {
        Graph graph;
        const std::string name = file.filename().string();
        // The name comes from the file name alone, so a graph in a subfolder is named as if it sat
        // directly in Graphs.
        graph.myName = name.substr(0, name.size() - std::string_view(".graph.json").size());
        graph.mySource = myFiles.Read(file);
        if (graph.mySource == nullptr)
            continue;
        const Json& document = graph.mySource->myDocument;
        if (const Json* variables = FindMember(document, "variables"); variables && variables->IsArray())
        {
            for (const Json& variable : variables->GetArray())
            {
                const Json* variableName = FindString(variable, "name");
                const Json* type = FindString(variable, "type");
                // Variables without a string "name" are skipped. A missing "type" becomes empty,
                // and a later entry with the same name replaces an earlier one.
                if (variableName != nullptr)
                    graph.myVariables[TextOf(*variableName)] = {type ? TextOf(*type) : std::string(), variableName,
                                                                FindMember(variable, "value")};
            }
        }
        if (const Json* nodes = FindMember(document, "nodes"); nodes && nodes->IsArray())
        {
            for (const Json& source : nodes->GetArray())
            {
                const Json* id = FindMember(source, "id");
                const Json* type = FindString(source, "type");
                // Nodes need an integer "id" and a string "type", or they are skipped. A later
                // node with the same id replaces an earlier one.
                if (id == nullptr || !id->IsInt() || type == nullptr)
                    continue;
                Node node;
                node.myId = id->GetInt();
                node.myClass = TextOf(*type);
                node.myClassAt = type;
                // The record is null for a type the schema does not know; PrototypeText then finds
                // no default.
                node.myRecord = schema.FindTypeRecord(node.myClass);
                if (const Json* variable = FindString(source, "var"))
                    node.myVariable = TextOf(*variable);
                if (const Json* pins = FindMember(source, "pins"); pins && pins->IsArray())
                {
                    for (const Json& pin : pins->GetArray())
                    {
                        const Json* pinName = FindString(pin, "name");
                        if (pinName == nullptr)
                            continue;
                        node.myPinNames[TextOf(*pinName)] = pinName;
                        // A pin always gets a name entry, but it gets a value only when its
                        // "value" is present and not null. So every pin in myValues is also in
                        // myPinNames.
                        if (const Json* value = FindMember(pin, "value"); value != nullptr && !value->IsNull())
                            node.myValues[TextOf(*pinName)] = value;
                    }
                }
                graph.myNodes[node.myId] = std::move(node);
            }
        }
        if (const Json* edges = FindMember(document, "edges"); edges && edges->IsArray())
        {
            for (const Json& edge : edges->GetArray())
            {
                const Json* from = FindMember(edge, "fromNode");
                const Json* to = FindMember(edge, "toNode");
                const Json* fromPin = FindString(edge, "fromPin");
                const Json* toPin = FindString(edge, "toPin");
                if (from && to && fromPin && toPin && from->IsInt() && to->IsInt())
                    graph.myLinks[{to->GetInt(), TextOf(*toPin)}] = {from->GetInt(), TextOf(*fromPin)};
            }
        }
        // The Source moves with its unique_ptr, so the Json pointers taken above stay valid.
        myGraphs.push_back(std::move(graph));
    }
}
} // namespace GraphNames::Detail
