#include "GraphNames.h"

#include "GameNames.h"
#include "JsonAssetCheck.h"
#include "JsonSourceError.h"
#include "UnknownKeys.h"

#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/FileContents.h"
#include "assets/JsonReader.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/population/GameObjectFactories.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace GraphNames
{
namespace
{
using Json = rapidjson::Value;
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

constexpr std::string_view GetVariableClass = "INTERNAL_GenericGetVariable";
constexpr std::string_view SetVariableClass = "INTERNAL_GenericSetVariable";

std::string TextOf(const Json& aValue)
{
    return {aValue.GetString(), aValue.GetStringLength()};
}

std::string Quoted(std::string_view aText)
{
    return "\"" + std::string(aText) + "\"";
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::set<std::string>& someNames)
{
    std::string text;
    std::size_t i = 0;
    for (const std::string& name : someNames)
    {
        text += (i == 0 ? "" : i + 1 == someNames.size() ? " and " : ", ") + name;
        ++i;
    }
    return text;
}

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

// A json source of the assets folder, parsed with the places of its member names and strings.
struct Source
{
    std::filesystem::path myPath;
    std::string myText;
    rapidjson::Document myDocument;
    JsonWrapper::Positions myPositions;
};

class Files
{
public:
    Files(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits)
        : myAssetsDir(anAssetsDir), myEdits(someEdits)
    {
    }

    // Null for a file that cannot be read or is no json object: its own step reports it.
    std::unique_ptr<Source> Read(const std::filesystem::path& aPath) const
    {
        auto source = std::make_unique<Source>();
        source->myPath = aPath;
        const auto edited = myEdits.find(aPath.lexically_relative(myAssetsDir).generic_string());
        if (edited != myEdits.end())
            source->myText = edited->second;
        else if (FileContents::ReadAll(aPath, source->myText) != FileContents::ReadResult::Ok)
            return nullptr;
        if (JsonWrapper::ParseKeepingPositions(source->myText, true, source->myDocument, source->myPositions)
                .IsError() ||
            !source->myDocument.IsObject())
            return nullptr;
        return source;
    }

    // The files of a folder of the assets whose names end in anEnding, sorted.
    std::vector<std::filesystem::path> List(std::string_view aFolder, std::string_view anEnding) const
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(myAssetsDir / aFolder, error))
        {
            if (entry.is_regular_file() && entry.path().filename().string().ends_with(anEnding))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    std::filesystem::path myAssetsDir;
    const EditedTexts& myEdits;
};

struct Node
{
    int myId = 0;
    std::string myClass;
    const Json* myClassAt = nullptr; // its "type" string, where a pin it lacks is shown
    const ScriptGraphTypeRecord* myRecord = nullptr;
    std::string myVariable; // of a GET or SET node
    std::map<std::string, const Json*, std::less<>> myValues;
    std::map<std::string, const Json*, std::less<>> myPinNames; // the pins' "name" strings
};

struct Variable
{
    std::string myType;
    const Json* myName = nullptr;
    const Json* myValue = nullptr; // null: the type's default
};

struct Graph
{
    std::string myName;
    std::unique_ptr<Source> mySource;
    std::map<int, Node> myNodes;
    // Each linked input (node, pin) to the output that feeds it.
    std::map<std::pair<int, std::string>, std::pair<int, std::string>, std::less<>> myLinks;
    std::map<std::string, Variable, std::less<>> myVariables;
};

struct SceneObject
{
    std::string myName; // as the scene holds it: a factory may rename it
    std::set<std::string> myTags;
};

// A level or menu as its scene is populated: the objects, their tags and the UI layout it loads.
struct Scene
{
    std::string myName; // the level's short name
    std::unique_ptr<Source> mySource;
    std::vector<SceneObject> myObjects;
    std::set<std::string> myTags;
    std::string myLayout;
    bool myHasLayout = false;
    std::set<std::string> myVisuals;
};

// A graph as one object of a scene runs it.
struct GraphRun
{
    const Scene* myScene = nullptr;
    std::string myObject;         // the object's name in the level source
    const Json* myVars = nullptr; // that object's "Vars" for the graph; null without
};

struct CameraSequence
{
    std::unique_ptr<Source> mySource;
    const Json* myNext = nullptr;
    const Json* myLookAt = nullptr;    // a tag, when the sequence looks at an object
    const Json* myReference = nullptr; // a tag, when it moves relative to an object
};

// One value that reaches a pin, where an author wrote it.
struct Value
{
    const Source* mySource = nullptr;
    const Json* myAt = nullptr; // a member name or string of the source: where it is shown
    std::string myText;         // as the node reads it; a missing value is its type's default
    bool myGiven = true;        // written in the source, not a default
    std::string myWhere;        // how a report names it
};

// Whether a node reads a pin that depends on another pin's value.
enum class Reads
{
    Yes,
    No,
    Unknown, // the other pin's value is computed while the graph runs
};

std::string DefaultText(std::string_view aType)
{
    if (aType == "Boolean")
        return "false";
    if (aType == "Integer" || aType == "Float")
        return "0";
    return {};
}

std::string JsonText(const Json& aValue)
{
    if (aValue.IsString())
        return TextOf(aValue);
    if (aValue.IsBool())
        return aValue.GetBool() ? "true" : "false";
    if (aValue.IsInt64())
        return std::to_string(aValue.GetInt64());
    return UnknownKeys::ValueText(aValue);
}

// One report: where, the value as written, why, and the levels it fails in.
struct Fault
{
    const Source* mySource = nullptr;
    std::size_t myOffset = 0;
    std::string myWhat;    // the place and value as the report names them
    std::string myProblem; // "is no visual of the UI layout of", completed by the levels
    bool myPerScene = false;
    std::set<std::string> myScenes;
    std::set<std::string> myCandidates;
    std::string myValue;
};

class Checker
{
public:
    Checker(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits)
        : myFiles(anAssetsDir, someEdits), myAssets(anAssetsDir)
    {
    }

    std::vector<std::string> Run()
    {
        ReadAssets();
        ReadScenes();
        ReadGraphs();
        for (const Graph& graph : myGraphs)
            CheckGraph(graph);
        CheckSequenceLinks();
        return Reports();
    }

private:
    // ---- Reading

    void ReadAssets()
    {
        for (const std::string& name : myAssets.NamesOf<ParticleEmitterAsset>(".json"))
        {
            myEmitters.insert(name);
            const std::optional<std::filesystem::path> path = myAssets.Find(name, ".json");
            const std::unique_ptr<Source> source = path ? myFiles.Read(*path) : nullptr;
            if (const Json* emitterName = source ? FindString(source->myDocument, "Name") : nullptr)
                myEmitterNames.insert(TextOf(*emitterName));
        }
        for (const std::string& name : myAssets.NamesOf<MaterialAsset>(".json"))
            myMaterials.insert(name);
        for (const std::string& name : myAssets.NamesOf<CameraSequenceAsset>(".json"))
        {
            const std::optional<std::filesystem::path> path = myAssets.Find(name, ".json");
            CameraSequence sequence;
            sequence.mySource = path ? myFiles.Read(*path) : nullptr;
            if (sequence.mySource != nullptr)
            {
                const Json& document = sequence.mySource->myDocument;
                sequence.myNext = FindString(document, "NextSequence");
                const Json* type = FindMember(document, "SequenceType");
                const Json* focus = FindMember(document, "FocusType");
                if (type != nullptr && type->IsInt() && type->GetInt() == 1)
                    sequence.myReference = FindString(document, "ReferenceObject");
                if (focus != nullptr && focus->IsInt() && focus->GetInt() == 1)
                    sequence.myLookAt = FindString(document, "LookAtObject");
            }
            mySequences.emplace(AssetRegistry::ToLower(name), std::move(sequence));
            mySequenceNames.insert(name);
        }
    }

    // The level sources as the content tool compiles them, each the level of a scene.
    void ReadScenes()
    {
        for (const char* folder : {"Levels", "Levels/Gyms", "Levels/Menus"})
        {
            for (const std::filesystem::path& file : myFiles.List(folder, ".level.json"))
            {
                auto scene = std::make_unique<Scene>();
                std::string name = file.filename().string();
                scene->myName = name.substr(0, name.size() - std::string_view(".level.json").size());
                scene->mySource = myFiles.Read(file);
                if (scene->mySource == nullptr)
                    continue;
                ReadObjects(*scene);
                ReadLayout(*scene);
                myScenes.push_back(std::move(scene));
            }
        }
    }

    void ReadObjects(Scene& aScene)
    {
        const Json* objects = FindMember(aScene.mySource->myDocument, "Objects");
        if (objects == nullptr || !objects->IsArray())
            return;
        for (const Json& source : objects->GetArray())
        {
            const Json* name = FindString(source, "Name");
            if (name == nullptr)
                continue;
            SceneObject object{TextOf(*name), {}};
            for (const std::string& tag : Strings(source, "Tags"))
                object.myTags.insert(tag);
            // As the compiler hands them to the factory: its id first.
            std::vector<std::string> actorTags = Strings(source, "ActorTags");
            const Json* factory = FindString(source, "Factory");
            std::vector<std::string> graphs;
            if (factory != nullptr)
            {
                actorTags.insert(actorTags.begin(), "Factory: " + TextOf(*factory));
                const FactoryLevelFacts& facts = GameNames::GameFactoryFacts(TextOf(*factory));
                if (facts.myGives != nullptr)
                {
                    const std::vector<std::string_view> views(actorTags.begin(), actorTags.end());
                    FactoryGiven given = facts.myGives(views);
                    object.myTags.insert(given.myTags.begin(), given.myTags.end());
                    if (given.myName)
                        object.myName = *given.myName;
                    graphs = std::move(given.myGraphs);
                }
            }
            // Population names and tags a directional light's object so.
            if (const Json* light = FindMember(source, "Light"))
            {
                if (const Json* kind = FindString(*light, "Kind"); kind != nullptr && TextOf(*kind) == "Directional")
                {
                    object.myTags.insert("DirectionalLight");
                    object.myName = "DirectionalLight";
                }
            }
            for (const std::string& graph : graphs)
                myRuns[graph].push_back({&aScene, TextOf(*name), nullptr});
            if (const Json* list = FindMember(source, "Graphs"); list != nullptr && list->IsArray())
            {
                for (const Json& entry : list->GetArray())
                {
                    if (const Json* graph = FindString(entry, "Name"))
                        myRuns[TextOf(*graph)].push_back({&aScene, TextOf(*name), FindMember(entry, "Vars")});
                }
            }
            aScene.myTags.insert(object.myTags.begin(), object.myTags.end());
            aScene.myObjects.push_back(std::move(object));
        }
    }

    // The layout its population loads: UI_<level>, written from the level UI template for the
    // levels and gyms.
    void ReadLayout(Scene& aScene)
    {
        aScene.myLayout = "UI_" + aScene.myName;
        const std::optional<std::filesystem::path> path = myAssets.Find(aScene.myLayout, ".json");
        const std::unique_ptr<Source> layout = path ? myFiles.Read(*path) : nullptr;
        aScene.myHasLayout = layout != nullptr;
        const Json* objects = layout ? FindMember(layout->myDocument, "Objects") : nullptr;
        if (objects == nullptr || !objects->IsArray())
            return;
        for (const Json& object : objects->GetArray())
        {
            const Json* name = FindString(object, "Name");
            const Json* type = FindString(object, "Type");
            if (name != nullptr && type != nullptr && TextOf(*type) == "Visual")
                aScene.myVisuals.insert(TextOf(*name));
        }
    }

    void ReadGraphs()
    {
        const ScriptGraphSchema& schema = ScriptGraphSchema::Instance();
        for (const std::filesystem::path& file : myFiles.List("Graphs", ".graph.json"))
        {
            Graph graph;
            const std::string name = file.filename().string();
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
                    if (id == nullptr || !id->IsInt() || type == nullptr)
                        continue;
                    Node node;
                    node.myId = id->GetInt();
                    node.myClass = TextOf(*type);
                    node.myClassAt = type;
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
            myGraphs.push_back(std::move(graph));
        }
    }

    // ---- Where values come from

    static std::string NodeText(const Node& aNode)
    {
        return aNode.myClass + " (node " + std::to_string(aNode.myId) + ")";
    }

    // A value as a report names it: where it is written and, for one a variable carries, the pin
    // that reads it.
    static std::string Described(const Graph& aGraph, const Node& aNode, std::string_view aPin, const Value& aValue,
                                 const std::string& aShown)
    {
        const std::string reader = NodeText(aNode) + " " + Quoted(aPin);
        std::string text = aValue.myWhere + " " + aShown + (aValue.myGiven ? "" : " (none given)");
        if (aValue.myWhere != reader)
            text += ", read by " + std::string(aValue.mySource != aGraph.mySource.get() ? "its " : "") + reader + ",";
        return text;
    }

    // The values that reach the pin in aRun: its literal, or those of the variable a GET feeds it
    // from. None when another node computes it while the graph runs.
    std::optional<std::vector<Value>> PinValues(const Graph& aGraph, const Node& aNode, std::string_view aPin,
                                                const GraphRun* aRun) const
    {
        const auto link = aGraph.myLinks.find(std::make_pair(aNode.myId, std::string(aPin)));
        if (link != aGraph.myLinks.end())
        {
            const auto from = aGraph.myNodes.find(link->second.first);
            if (from == aGraph.myNodes.end() || from->second.myClass != GetVariableClass ||
                from->second.myVariable.empty())
                return std::nullopt;
            return VariableValues(aGraph, from->second.myVariable, aRun);
        }
        const std::string where = NodeText(aNode) + " " + Quoted(aPin);
        const auto value = aNode.myValues.find(aPin);
        if (value != aNode.myValues.end())
        {
            const Json* at = value->second->IsString() ? value->second : aNode.myPinNames.at(std::string(aPin));
            return std::vector<Value>{{aGraph.mySource.get(), at, JsonText(*value->second), true, where}};
        }
        return std::vector<Value>{{aGraph.mySource.get(), aNode.myClassAt, PrototypeText(aNode, aPin), false, where}};
    }

    // A pin the source leaves out holds its class's default.
    static std::string PrototypeText(const Node& aNode, std::string_view aPin)
    {
        const auto* prototype =
            aNode.myRecord ? static_cast<const ScriptGraphNode*>(aNode.myRecord->myPrototype) : nullptr;
        if (prototype == nullptr)
            return {};
        for (const auto& [id, pin] : prototype->GetPins())
        {
            if (pin.GetName() != aPin)
                continue;
            std::string text = ScriptGraphWriter::ValueToText(pin.GetValue());
            if (text.size() >= 2 && text.front() == '"')
                text = text.substr(1, text.size() - 2);
            return text;
        }
        return {};
    }

    // What a variable may hold while the graph runs: the running object's "Vars" value or else
    // the graph's own, and what each Set node of it writes.
    std::vector<Value> VariableValues(const Graph& aGraph, const std::string& aVariable, const GraphRun* aRun) const
    {
        std::vector<Value> values;
        const Json* given = aRun && aRun->myVars ? FindMember(*aRun->myVars, aVariable.c_str()) : nullptr;
        const auto variable = aGraph.myVariables.find(aVariable);
        if (given != nullptr)
        {
            const Json* at = given->IsString() ? given : &aRun->myVars->FindMember(aVariable.c_str())->name;
            values.push_back({aRun->myScene->mySource.get(), at, JsonText(*given), true,
                              "object " + Quoted(aRun->myObject) + ": " + aGraph.myName + "'s " + Quoted(aVariable)});
        }
        else if (variable != aGraph.myVariables.end())
        {
            const Variable& declared = variable->second;
            const Json* at = declared.myValue && declared.myValue->IsString() ? declared.myValue : declared.myName;
            values.push_back({aGraph.mySource.get(), at,
                              declared.myValue ? JsonText(*declared.myValue) : DefaultText(declared.myType),
                              declared.myValue != nullptr, "variable " + Quoted(aVariable)});
        }
        for (const auto& [id, node] : aGraph.myNodes)
        {
            if (node.myClass != SetVariableClass || node.myVariable != aVariable)
                continue;
            const std::string pin = "Set " + aVariable;
            if (aGraph.myLinks.count(std::make_pair(id, pin)) != 0)
                continue; // computed while the graph runs
            const auto value = node.myValues.find(pin);
            const Json* at = value != node.myValues.end() && value->second->IsString()
                                 ? value->second
                                 : (node.myPinNames.count(pin) != 0 ? node.myPinNames.at(pin) : node.myClassAt);
            const std::string type = variable != aGraph.myVariables.end() ? variable->second.myType : "";
            values.push_back({aGraph.mySource.get(), at,
                              value != node.myValues.end() ? JsonText(*value->second) : DefaultText(type),
                              value != node.myValues.end(), NodeText(node) + " " + Quoted(pin)});
        }
        return values;
    }

    Reads ReadsWhen(const Graph& aGraph, const Node& aNode, std::string_view aPin, std::string_view aWanted,
                    const GraphRun* aRun) const
    {
        if (aPin.empty())
            return Reads::Yes;
        const std::optional<std::vector<Value>> values = PinValues(aGraph, aNode, aPin, aRun);
        if (!values)
            return Reads::Unknown;
        const bool any =
            std::any_of(values->begin(), values->end(), [&](const Value& aValue) { return aValue.myText == aWanted; });
        return any ? Reads::Yes : Reads::No;
    }

    // ---- Checking

    void CheckGraph(const Graph& aGraph)
    {
        const auto runs = myRuns.find(aGraph.myName);
        for (const auto& [id, node] : aGraph.myNodes)
        {
            if (node.myRecord == nullptr)
                continue;
            for (const ScriptNamePin& pin : node.myRecord->myNamePins)
            {
                // Not yet checked: a waypoint's type and index.
                if (pin.myKind == ScriptNameKind::Plain || pin.myKind == ScriptNameKind::WaypointType)
                    continue;
                if (runs == myRuns.end())
                    CheckPin(aGraph, node, pin, nullptr);
                else
                {
                    for (const GraphRun& run : runs->second)
                        CheckPin(aGraph, node, pin, &run);
                }
            }
        }
    }

    static bool NeedsScene(ScriptNameKind aKind)
    {
        return aKind == ScriptNameKind::UIVisual || aKind == ScriptNameKind::ObjectTag;
    }

    void CheckPin(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun)
    {
        // A graph no level runs: only the asset names it gives can be checked.
        if (aRun == nullptr && NeedsScene(aPin.myKind))
            return;
        if (ReadsWhen(aGraph, aNode, aPin.myWhenPin, aPin.myWhenValue, aRun) == Reads::No)
            return;
        const std::optional<std::vector<Value>> values = PinValues(aGraph, aNode, aPin.myPin, aRun);
        if (!values)
            return;
        for (const Value& value : *values)
        {
            if (aRun == nullptr && value.myText.empty())
                continue;
            const std::string what = Described(aGraph, aNode, aPin.myPin, value, Quoted(value.myText));
            const Scene* scene = aRun ? aRun->myScene : nullptr;
            switch (aPin.myKind)
            {
            case ScriptNameKind::Plain:
            case ScriptNameKind::WaypointType:
                break;
            case ScriptNameKind::UIVisual:
                if (scene->myVisuals.count(value.myText) == 0)
                    AddFault(value, what,
                             scene->myHasLayout ? "is no \"Visual\" object of the UI layout UI_<level> of"
                                                : "is no visual: there is no UI layout UI_<level> for",
                             scene, scene->myVisuals);
                break;
            case ScriptNameKind::ObjectTag:
                if (scene->myTags.count(value.myText) == 0)
                    AddFault(value, what, "is a tag no object carries in", scene, scene->myTags);
                else if (!aPin.myIndexPin.empty() &&
                         ReadsWhen(aGraph, aNode, aPin.myIndexWhenPin, "true", aRun) == Reads::Yes)
                    CheckIndex(aGraph, aNode, aPin, aRun, value.myText);
                break;
            case ScriptNameKind::ParticleEmitter:
                if (!myAssets.Has<ParticleEmitterAsset>(value.myText, ".json"))
                    AddFault(value, what, "is no particle emitter of the assets", nullptr, myEmitters);
                break;
            case ScriptNameKind::EmitterName:
                if (myEmitterNames.count(value.myText) == 0)
                    AddFault(value, what, "is the \"Name\" of no particle emitter of the assets", nullptr,
                             myEmitterNames);
                break;
            case ScriptNameKind::Material:
                if (!myAssets.Has<MaterialAsset>(value.myText, ".json"))
                    AddFault(value, what, "is no material of the assets", nullptr, myMaterials);
                break;
            case ScriptNameKind::CameraSequence:
                if (!myAssets.Has<CameraSequenceAsset>(value.myText, ".json"))
                    AddFault(value, what, "is no camera sequence of the assets", nullptr, mySequenceNames);
                else if (scene != nullptr)
                    StartSequence(aGraph, aNode, aRun, value.myText);
                break;
            }
        }
    }

    // A tag looked up with an index: an object so tagged whose name ends in "_<index>".
    void CheckIndex(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun,
                    const std::string& aTag)
    {
        const std::optional<std::vector<Value>> indices = PinValues(aGraph, aNode, aPin.myIndexPin, aRun);
        if (!indices)
            return;
        std::set<std::string> tagged;
        for (const SceneObject& object : aRun->myScene->myObjects)
        {
            if (object.myTags.count(aTag) != 0)
                tagged.insert(object.myName);
        }
        for (const Value& index : *indices)
        {
            const std::string what = Described(aGraph, aNode, aPin.myIndexPin, index, index.myText);
            if (index.myText.starts_with("-"))
            {
                AddFault(index, what, "is below 0: the node finds no object by it in", aRun->myScene, {});
                continue;
            }
            const std::string suffix = "_" + index.myText;
            if (std::none_of(tagged.begin(), tagged.end(),
                             [&](const std::string& aName) { return aName.ends_with(suffix); }))
                AddFault(index, what,
                         "finds no object tagged " + Quoted(aTag) + " whose name ends in " + Quoted(suffix) + " (" +
                             Listed(tagged) + " are tagged so) in",
                         aRun->myScene, {});
        }
    }

    // A sequence a graph starts in a level, and those that follow it: the objects it looks at or
    // moves relative to are found by tag in that level, unless the starting node hands it an
    // object of its own ("Use look-at", "Local space").
    void StartSequence(const Graph& aGraph, const Node& aNode, const GraphRun* aRun, const std::string& aName)
    {
        const Scene& scene = *aRun->myScene;
        bool lookAtGiven = ReadsWhen(aGraph, aNode, "Use look-at", "true", aRun) != Reads::No;
        bool referenceGiven = ReadsWhen(aGraph, aNode, "Local space", "true", aRun) != Reads::No;
        std::set<std::string> seen;
        std::string name = aName;
        while (seen.insert(AssetRegistry::ToLower(name)).second)
        {
            const auto sequence = mySequences.find(AssetRegistry::ToLower(name));
            if (sequence == mySequences.end() || sequence->second.mySource == nullptr)
                return;
            const CameraSequence& found = sequence->second;
            for (const auto& [member, tag, given] : {std::tuple{"LookAtObject", found.myLookAt, lookAtGiven},
                                                     std::tuple{"ReferenceObject", found.myReference, referenceGiven}})
            {
                if (tag == nullptr || given || scene.myTags.count(TextOf(*tag)) != 0)
                    continue;
                const Value value{found.mySource.get(), tag, TextOf(*tag), true, Quoted(member)};
                AddFault(value, value.myWhere + " " + Quoted(value.myText),
                         "is a tag no object carries where " + aGraph.myName + " starts the sequence, in", &scene,
                         scene.myTags);
            }
            // What follows is started by the sequencer itself, with no object handed over.
            lookAtGiven = referenceGiven = false;
            if (found.myNext == nullptr || found.myNext->GetStringLength() == 0)
                return;
            name = TextOf(*found.myNext);
        }
    }

    // Each sequence's "NextSequence" names a sequence the registry finds.
    void CheckSequenceLinks()
    {
        for (const auto& [key, sequence] : mySequences)
        {
            const Json* next = sequence.myNext;
            if (next == nullptr || next->GetStringLength() == 0 ||
                myAssets.Has<CameraSequenceAsset>(TextOf(*next), ".json"))
                continue;
            const Value value{sequence.mySource.get(), next, TextOf(*next), true, "\"NextSequence\""};
            AddFault(value, value.myWhere + " " + Quoted(value.myText), "is no camera sequence of the assets", nullptr,
                     mySequenceNames);
        }
    }

    void AddFault(const Value& aValue, const std::string& aWhat, const std::string& aProblem, const Scene* aScene,
                  const std::set<std::string>& someCandidates)
    {
        const std::size_t offset = aValue.mySource->myPositions.Of(*aValue.myAt).value_or(0);
        const auto key = std::make_tuple(aValue.mySource->myPath.generic_string(), offset, aWhat, aProblem);
        Fault& fault = myFaults[key];
        fault.mySource = aValue.mySource;
        fault.myOffset = offset;
        fault.myWhat = aWhat;
        fault.myProblem = aProblem;
        fault.myValue = aValue.myText;
        fault.myPerScene = aScene != nullptr;
        if (aScene != nullptr)
            fault.myScenes.insert(aScene->myName);
        fault.myCandidates.insert(someCandidates.begin(), someCandidates.end());
    }

    std::vector<std::string> Reports() const
    {
        std::vector<std::string> reports;
        for (const auto& [key, fault] : myFaults)
        {
            std::string reason = fault.myWhat + " " + fault.myProblem;
            if (fault.myPerScene)
                reason += std::string(fault.myScenes.size() == 1 ? " level " : " levels ") + Listed(fault.myScenes);
            // One level's own names in place of the pattern.
            for (std::size_t at = reason.find("<level>"); fault.myScenes.size() == 1 && at != std::string::npos;
                 at = reason.find("<level>", at))
                reason.replace(at, 7, *fault.myScenes.begin());
            const std::vector<std::string_view> candidates(fault.myCandidates.begin(), fault.myCandidates.end());
            if (const std::string nearest = UnknownKeys::Nearest(fault.myValue, candidates); !nearest.empty())
                reason += "; did you mean " + Quoted(nearest) + "?";
            reports.push_back(
                JsonSourceError::Describe(fault.mySource->myPath, fault.mySource->myText, fault.myOffset, reason));
        }
        return reports;
    }

    Files myFiles;
    JsonAssetCheck::AssetNames myAssets;
    std::set<std::string> myEmitters;
    std::set<std::string> myEmitterNames;
    std::set<std::string> myMaterials;
    std::set<std::string> mySequenceNames;
    std::map<std::string, CameraSequence> mySequences; // by lower-case name, as the registry finds them
    std::vector<std::unique_ptr<Scene>> myScenes;
    std::vector<Graph> myGraphs;
    std::map<std::string, std::vector<GraphRun>> myRuns; // by graph name
    // By file, place, and what: in file order.
    std::map<std::tuple<std::string, std::size_t, std::string, std::string>, Fault> myFaults;
};
} // namespace

void RegisterGameScriptSchema()
{
    static const bool registered = [] {
        ScriptNodeLibrary::InstallRegistrars();
        RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
        RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
        return true;
    }();
    (void)registered;
}

std::vector<std::string> Check(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits)
{
    RegisterGameScriptSchema();
    return Checker(anAssetsDir, someEdits).Run();
}
} // namespace GraphNames
