#pragma once
// The graph names check's parts, shared by its files: the sources it reads, the scenes and graphs
// it builds of them (GraphNamesRead.cpp), where each value a pin receives comes from
// (GraphNamesValues.cpp) and the checks and reports (GraphNames.cpp).

#include "GraphNames.h"
#include "JsonAssetCheck.h"

#include "assets/JsonReader.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptNamePins.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace GraphNames::Detail
{
using Json = rapidjson::Value;

inline constexpr std::string_view GetVariableClass = "INTERNAL_GenericGetVariable";
inline constexpr std::string_view SetVariableClass = "INTERNAL_GenericSetVariable";

std::string TextOf(const Json& aValue);
std::string Quoted(std::string_view aText);
// "A", "A and B", "A, B and C".
std::string Listed(const std::set<std::string>& someNames);
// A value as a node reads it: a string's text, true or false, a whole number's digits.
std::string JsonText(const Json& aValue);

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
    Files(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits);

    // Null for a file that cannot be read or is no json object: its own step reports it.
    std::unique_ptr<Source> Read(const std::filesystem::path& aPath) const;
    // The files of a folder of the assets (and, aBelow, of the folders in it) whose names end in
    // anEnding, sorted.
    std::vector<std::filesystem::path> List(std::string_view aFolder, std::string_view anEnding,
                                            bool aBelow = false) const;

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
    std::string myFactory;
    std::set<std::string> myTags;
    std::optional<int> myWaypointIndex; // its WaypointComponent's, which its factory gives
    std::uint8_t myParts = 0;           // ScriptObjectPart values: its "Body"'s, or its factory's
    const Json* myAt = nullptr;         // its "Name" in the level source
    // Its factory makes its emitters of its "EmitterName:<emitter>" tags (these, in tag order).
    bool myReadsEmitters = false;
    std::vector<const Json*> myEmitterTags;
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
    std::string myObject;          // the object's name in the level source
    const Json* myVars = nullptr;  // that object's "Vars" for the graph; null without
    std::size_t myObjectIndex = 0; // of the object in the scene's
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
    bool myComputed = false;    // by arithmetic of other values
};

// Whether a node reads a pin that depends on another pin's value.
enum class Reads
{
    Yes,
    No,
    Unknown, // the other pin's value is computed while the graph runs
};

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
    Checker(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits);

    std::vector<std::string> Run();

private:
    // Reading (GraphNamesRead.cpp)
    void ReadAssets();
    // The level sources as the content tool compiles them, each the level of a scene.
    void ReadScenes();
    void ReadObjects(Scene& aScene);
    // The layout its population loads: UI_<level>, written from the level UI template for the
    // levels and gyms.
    void ReadLayout(Scene& aScene);
    void ReadGraphs();

    // Where values come from (GraphNamesValues.cpp)
    static std::string NodeText(const Node& aNode);
    // A value as a report names it: where it is written and, for one a variable carries, the pin
    // that reads it.
    static std::string Described(const Graph& aGraph, const Node& aNode, std::string_view aPin, const Value& aValue,
                                 const std::string& aShown);
    // The values that reach the pin in aRun: its literal, those of the variable a GET feeds it
    // from, or those whole-number arithmetic computes from such values. None when anything else
    // computes it while the graph runs.
    std::optional<std::vector<Value>> PinValues(const Graph& aGraph, const Node& aNode, std::string_view aPin,
                                                const GraphRun* aRun) const;
    // What is being worked out: the variables, each with the values found so far, which a value
    // computed from the variable itself is computed from; and the arithmetic nodes, a cycle of
    // which computes nothing.
    struct Bound
    {
        std::map<std::string, std::vector<Value>, std::less<>> myVariables;
        std::set<int> myNodes;
    };
    std::optional<std::vector<Value>> PinValues(const Graph& aGraph, const Node& aNode, std::string_view aPin,
                                                const GraphRun* aRun, Bound& aBound) const;
    // What an Add Int or Subtract Int node's "Result" may be, from what its inputs may be.
    std::optional<std::vector<Value>> ComputedValues(const Graph& aGraph, const Node& aNode, const GraphRun* aRun,
                                                     Bound& aBound) const;
    std::optional<std::vector<Value>> ComputedSums(const Graph& aGraph, const Node& aNode, bool anAdd,
                                                   const GraphRun* aRun, Bound& aBound) const;
    // A pin the source leaves out holds its class's default.
    static std::string PrototypeText(const Node& aNode, std::string_view aPin);
    // What a variable may hold while the graph runs: the running object's "Vars" value or else
    // the graph's own, what each Set node of it writes as a literal and, repeated until nothing
    // new comes of it (at most MaxComputed values), what each computes by whole-number arithmetic.
    std::vector<Value> VariableValues(const Graph& aGraph, const std::string& aVariable, const GraphRun* aRun,
                                      Bound& aBound) const;
    Reads ReadsWhen(const Graph& aGraph, const Node& aNode, std::string_view aPin, std::string_view aWanted,
                    const GraphRun* aRun) const;

    // Checking (GraphNames.cpp)
    void CheckGraph(const Graph& aGraph);
    void CheckPin(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun);
    // A tag looked up with an index: an object so tagged whose name ends in "_<index>".
    void CheckIndex(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun,
                    const std::string& aTag);
    // A waypoint looked up by type and index: an object tagged "Waypoint_<type>" whose
    // WaypointComponent holds the index.
    void CheckWaypoint(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun,
                       const Value& aType, const std::string& aWhat);
    // An object a node needs parts of, from the graph's Get Owner (the object that runs it) or Get
    // Object by Tag (the objects so tagged, by the index too with "Use index"): one of them has
    // them all.
    void CheckObjectPin(const Graph& aGraph, const Node& aNode, const ScriptObjectPin& aPin, const GraphRun& aRun);
    // The objects an object input may receive, each list with how the report says it got them:
    // the running object from Get Owner, those tagged so (by the index too) from Get Object by
    // Tag, the first of which the game takes. None where anything else feeds it.
    std::vector<std::pair<std::vector<const SceneObject*>, std::string>> FoundObjects(const Graph& aGraph,
                                                                                      const Node& aNode,
                                                                                      std::string_view aPin,
                                                                                      const GraphRun& aRun) const;
    // An emitter name the node looks up among its "Owner"'s emitters: where the check knows the
    // object and all it carries, one of them gives the name; where the node changes only the last
    // emitter of the name, no emitter of another asset gives it too.
    void CheckEmitterOwner(const Graph& aGraph, const Node& aNode, const GraphRun& aRun, const Value& aValue,
                           const std::string& aWhat);
    // The objects of the scene that carry the tag, in the order the level lists them: the order
    // in which the game's tag lookups meet them.
    static std::vector<const SceneObject*> Tagged(const Scene& aScene, const std::string& aTag);
    // Objects a lookup cannot tell apart (they share aShared): the game takes the first, so each
    // later one is refused at its place, naming the first's; once, naming every lookup so.
    void RefuseSeveral(const Scene& aScene, const std::vector<const SceneObject*>& someFound,
                       const std::string& aShared, const std::string& aLookup);
    void ReportSeveral();
    // What the object lacks of what a node needs, as a report says it; empty when it has it all.
    std::string Lacking(const SceneObject& anObject, std::uint8_t someParts) const;
    // A sequence a graph starts in a level, and those that follow it: the objects it looks at or
    // moves relative to are found by tag in that level, unless the starting node hands it an
    // object of its own ("Use look-at", "Local space").
    void StartSequence(const Graph& aGraph, const Node& aNode, const GraphRun* aRun, const std::string& aName);
    // The same for a sequence started by aStarter in aScene, handed the objects the flags say.
    void FollowSequence(const Scene& aScene, const std::string& aStarter, std::string aName, bool aLookAtGiven,
                        bool aReferenceGiven);
    // The sequences the player's code starts, in every level with a player.
    void CheckPlayerSequences();
    // Each sequence's "NextSequence" names a sequence the registry finds.
    void CheckSequenceLinks();
    void AddFault(const Value& aValue, const std::string& aWhat, const std::string& aProblem, const Scene* aScene,
                  const std::set<std::string>& someCandidates);
    std::vector<std::string> Reports() const;

    Files myFiles;
    JsonAssetCheck::AssetNames myAssets;
    std::set<std::string> myEmitters;
    std::set<std::string> myEmitterNames;
    std::map<std::string, std::string> myEmitterNameOf; // each emitter's "Name", by its lower-case asset name
    std::set<const Scene*> myAddsEmitters;              // scenes a graph adds emitters to objects in
    std::set<std::string> myMaterials;
    std::set<std::string> mySequenceNames;
    std::map<std::string, CameraSequence> mySequences; // by lower-case name, as the registry finds them
    std::vector<std::unique_ptr<Scene>> myScenes;
    std::vector<Graph> myGraphs;
    std::map<std::string, std::vector<GraphRun>> myRuns;        // by graph name
    std::map<std::uint8_t, std::set<std::string>> myPartGivers; // the factories giving each part
    struct Several
    {
        const SceneObject* myKept = nullptr;
        std::set<std::string> myLookups;
    };
    // Objects passed over for one that shares what a lookup finds them by: by scene, object and what.
    std::map<std::tuple<const Scene*, const SceneObject*, std::string>, Several> mySeveral;
    // An object's "EmitterName:" tag whose emitter gives the "Name" an earlier one's gives, from
    // another asset, where a node changes only one of them: by scene and tag.
    struct EmitterSeveral
    {
        const SceneObject* myObject = nullptr;
        const Json* myFirst = nullptr;
        std::string myName;
        std::set<std::string> myLookups;
    };
    std::map<std::pair<const Scene*, const Json*>, EmitterSeveral> myEmitterSeveral;
    // By file, place, and what: in file order.
    std::map<std::tuple<std::string, std::size_t, std::string, std::string>, Fault> myFaults;
};
} // namespace GraphNames::Detail
