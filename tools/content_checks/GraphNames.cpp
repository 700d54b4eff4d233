/*
 * Runs the graph names check and turns what it finds into reports. Run reads the assets, scenes
 * and graphs, then checks each graph's name and object pins once per object that runs it, or once
 * with no run for a graph no level runs. It then follows camera sequences and refuses objects that
 * a lookup cannot tell apart. Every finding goes through AddFault into myFaults, keyed by file,
 * offset, place and problem, so the same place failing in several levels becomes one report that
 * lists those levels. Check registers the game's script schema once per process and then runs a
 * fresh Checker, so no findings carry over between calls.
 */
#include "GraphNames.h"

#include "GraphNamesChecker.h"
#include "JsonSourceError.h"

#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/UnknownKeys.h"
#include "foundation/WaypointType.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/player/PlayerSequenceNames.h"
#include "gameplay/population/FactoryRules.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <span>

namespace GraphNames
{
namespace Detail
{
// aValue must be a JSON string. Building the string from the pointer and the length keeps the
// whole text, even past an embedded null.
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
    // Worked example: {"a", "b", "c"} gives "a", then ", b", then " and c", which makes "a, b and
    // c". An empty set gives "". The set is sorted, so the names come out in sorted order.
    std::string text;
    std::size_t i = 0;
    for (const std::string& name : someNames)
    {
        text += (i == 0 ? "" : i + 1 == someNames.size() ? " and " : ", ") + name;
        ++i;
    }
    return text;
}

// Strings, bools and whole numbers are written the way a node reads them. Anything else, such as a
// fractional number, an object or null, is written by UnknownKeys::ValueText.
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

namespace
{
// Each value in turn, those known before the graph runs first: one computed from a refused value
// is its consequence rather than a mistake of its own, so none is looked at once one is refused.
template <typename Check>
void CheckInTurn(const std::vector<Value>& someValues, Check&& aCheck)
{
    // aCheck returns true when it refused a value. The first pass covers literal and variable
    // values and the second covers computed ones. The check is called before the || is evaluated,
    // so every non-computed value is checked even after a refusal. In the second pass, computed
    // values are skipped once anything has been refused.
    bool refused = false;
    for (const bool computed : {false, true})
    {
        for (const Value& value : someValues)
        {
            if (value.myComputed == computed && !(computed && refused))
                refused = aCheck(value) || refused;
        }
    }
}

// Adds an emitter to an object while the level runs: what that object carries is not all its tags say.
constexpr std::string_view AddEmitterClass = "SGNode_AddVFXToObject";
// Changes the settings of the last emitter of the name only; the curve nodes change every one.
constexpr std::string_view ChangesOneEmitterClass = "SGNode_ChangeBasicEmitterSettings";

// These kinds resolve against one scene's visuals, tags or waypoints, so they cannot be checked
// without a run.
bool NeedsScene(ScriptNameKind aKind)
{
    return aKind == ScriptNameKind::UIVisual || aKind == ScriptNameKind::ObjectTag ||
           aKind == ScriptNameKind::WaypointType;
}
} // namespace

Checker::Checker(const std::filesystem::path& anAssetsDir, const EditedTexts& someEdits)
    : myFiles(anAssetsDir, someEdits), myAssets(anAssetsDir)
{
}

// The order matters. The scenes and runs must be read before the graphs are matched to them, and
// myAddsEmitters must be complete before CheckGraph, because CheckEmitterOwner consults it.
std::vector<std::string> Checker::Run()
{
    ReadAssets();
    ReadScenes();
    ReadGraphs();
    for (const Graph& graph : myGraphs)
    {
        const auto runs = myRuns.find(graph.myName);
        // A graph holding any add-emitter node marks every scene in which one of its runs happens.
        const bool adds = std::any_of(graph.myNodes.begin(), graph.myNodes.end(),
                                      [](const auto& aNode) { return aNode.second.myClass == AddEmitterClass; });
        for (const GraphRun& run : adds&& runs != myRuns.end() ? runs->second : std::vector<GraphRun>())
            myAddsEmitters.insert(run.myScene);
    }
    // CheckGraph and the sequence checks only add entries to myFaults and mySeveral. Reports come
    // after all of them.
    for (const Graph& graph : myGraphs)
        CheckGraph(graph);
    CheckSequenceLinks();
    CheckPlayerSequences();
    for (const std::unique_ptr<Scene>& scene : myScenes)
    {
        // For each tag the game expects on a single object, any object after the first one that
        // carries it is refused in every scene.
        for (const char* tag : OneObjectTags::All)
            RefuseSeveral(*scene, Tagged(*scene, tag), "the tag " + Quoted(tag),
                          "the game's code (gameplay/OneObjectTags.h)");
    }
    // ReportSeveral turns the accumulated mySeveral and myEmitterSeveral entries into faults. It
    // must come after every RefuseSeveral and CheckEmitterOwner call, so that each entry names all
    // of its lookups.
    ReportSeveral();
    // Reports yields one string per distinct fault, in order of file and offset.
    return Reports();
}

void Checker::CheckGraph(const Graph& aGraph)
{
    const auto runs = myRuns.find(aGraph.myName);
    for (const auto& [id, node] : aGraph.myNodes)
    {
        // A node whose class the schema does not know has no record, and none of its pins is
        // checked.
        if (node.myRecord == nullptr)
            continue;
        for (const ScriptNamePin& pin : node.myRecord->myNamePins)
        {
            // Plain names resolve against nothing, so they are not checked.
            if (pin.myKind == ScriptNameKind::Plain)
                continue;
            // A graph that no level runs is checked once with no run; only its asset names can
            // fail in that case.
            if (runs == myRuns.end())
                CheckPin(aGraph, node, pin, nullptr);
            else
            {
                for (const GraphRun& run : runs->second)
                    CheckPin(aGraph, node, pin, &run);
            }
        }
        for (const ScriptObjectPin& pin : node.myRecord->myObjectPins)
        {
            // Object pins need the running scene, so a graph with no runs gets no object checks.
            for (const GraphRun& run : runs != myRuns.end() ? runs->second : std::vector<GraphRun>())
                CheckObjectPin(aGraph, node, pin, run);
        }
    }
}

void Checker::CheckPin(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun)
{
    // A graph no level runs: only the asset names it gives can be checked.
    if (aRun == nullptr && NeedsScene(aPin.myKind))
        return;
    // Reads::Unknown still goes on to check the pin. Only a known "not read" skips it.
    if (ReadsWhen(aGraph, aNode, aPin.myWhenPin, aPin.myWhenValue, aRun) == Reads::No)
        return;
    const std::optional<std::vector<Value>> values = PinValues(aGraph, aNode, aPin.myPin, aRun);
    // No values means something else computes the pin while the graph runs, so nothing can be
    // checked.
    if (!values)
        return;
    for (const Value& value : *values)
    {
        // Without a run, an empty text is left unchecked.
        if (aRun == nullptr && value.myText.empty())
            continue;
        const std::string what = Described(aGraph, aNode, aPin.myPin, value, Quoted(value.myText));
        const Scene* scene = aRun ? aRun->myScene : nullptr;
        switch (aPin.myKind)
        {
        case ScriptNameKind::Plain:
            break;
        case ScriptNameKind::WaypointType:
            CheckWaypoint(aGraph, aNode, aPin, aRun, value, what);
            break;
        case ScriptNameKind::UIVisual:
            // The wording depends on whether the level has a UI layout at all, so a missing layout
            // is not reported as a missing visual.
            if (scene->myVisuals.count(value.myText) == 0)
                AddFault(value, what,
                         scene->myHasLayout ? "is no \"Visual\" object of the UI layout UI_<level> of"
                                            : "is no visual: there is no UI layout UI_<level> for",
                         scene, scene->myVisuals);
            break;
        case ScriptNameKind::ObjectTag: {
            // Yes means the node also looks up by index, which CheckIndex checks. No means the
            // node takes the first tagged object, so any later ones are refused. Unknown does
            // neither.
            const Reads indexed =
                aPin.myIndexPin.empty() ? Reads::No : ReadsWhen(aGraph, aNode, aPin.myIndexWhenPin, "true", aRun);
            if (scene->myTags.count(value.myText) == 0)
                AddFault(value, what, "is a tag no object carries in", scene, scene->myTags);
            else if (indexed == Reads::Yes)
                CheckIndex(aGraph, aNode, aPin, aRun, value.myText);
            else if (indexed == Reads::No)
                RefuseSeveral(*scene, Tagged(*scene, value.myText), "the tag " + Quoted(value.myText),
                              aGraph.myName + "'s " + NodeText(aNode));
            break;
        }
        case ScriptNameKind::ParticleEmitter:
            if (!myAssets.Has<ParticleEmitterAsset>(value.myText, ".json"))
                AddFault(value, what, "is no particle emitter of the assets", nullptr, myEmitters);
            break;
        case ScriptNameKind::EmitterName:
            // The name must first belong to some emitter asset. Only with a run can it also be
            // checked against the emitters of its owning object.
            if (myEmitterNames.count(value.myText) == 0)
                AddFault(value, what, "is the \"Name\" of no particle emitter of the assets", nullptr, myEmitterNames);
            else if (aRun != nullptr)
                CheckEmitterOwner(aGraph, aNode, *aRun, value, what);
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

void Checker::CheckIndex(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun,
                         const std::string& aTag)
{
    // Called only for ObjectTag pins with a run, so aRun is non-null here.
    const std::optional<std::vector<Value>> indices = PinValues(aGraph, aNode, aPin.myIndexPin, aRun);
    if (!indices)
        return;
    const std::vector<const SceneObject*> objects = Tagged(*aRun->myScene, aTag);
    std::set<std::string> tagged;
    for (const SceneObject* object : objects)
        tagged.insert(object->myName);
    // An index the graph computes from a refused index is skipped, through CheckInTurn.
    CheckInTurn(*indices, [&](const Value& anIndex) {
        const std::string what = Described(aGraph, aNode, aPin.myIndexPin, anIndex, anIndex.myText);
        // Any index written with a leading "-" is refused without a lookup.
        if (anIndex.myText.starts_with("-"))
        {
            AddFault(anIndex, what, "is below 0: the node finds no object by it in", aRun->myScene, {});
            return true;
        }
        // Worked example: the tag "Gate" with index 2 looks for a tagged object whose name ends in
        // "_2", such as "Gate_2"; "Gate_12" does not match.
        const std::string suffix = "_" + anIndex.myText;
        std::vector<const SceneObject*> found;
        std::copy_if(objects.begin(), objects.end(), std::back_inserter(found),
                     [&](const SceneObject* anObject) { return anObject->myName.ends_with(suffix); });
        // When several tagged objects end in the suffix, every one after the first is refused, and
        // the first one is named in the shared text.
        RefuseSeveral(*aRun->myScene, found,
                      "the tag " + Quoted(aTag) + " and a name ending in " + Quoted(suffix) +
                          (found.empty() ? "" : " (" + Quoted(found.front()->myName) + ")"),
                      aGraph.myName + "'s " + NodeText(aNode) + " by the index " + anIndex.myText);
        // Found means not refused. Returning false keeps computed indices checked.
        if (!found.empty())
            return false;
        // No object matched: the report lists every object that carries the tag, so the author can
        // see which suffixes exist.
        AddFault(anIndex, what,
                 "finds no object tagged " + Quoted(aTag) + " whose name ends in " + Quoted(suffix) + " (" +
                     Listed(tagged) + " are tagged so) in",
                 aRun->myScene, {});
        return true;
    });
}

std::vector<std::pair<std::vector<const SceneObject*>, std::string>> Checker::FoundObjects(const Graph& aGraph,
                                                                                           const Node& aNode,
                                                                                           std::string_view aPin,
                                                                                           const GraphRun& aRun) const
{
    std::vector<std::pair<std::vector<const SceneObject*>, std::string>> found;
    // myLinks maps an input (node id, pin) to the output feeding it. An unlinked pin, or a link to
    // a node the graph lacks, yields nothing.
    const auto link = aGraph.myLinks.find(std::make_pair(aNode.myId, std::string(aPin)));
    const auto from = link != aGraph.myLinks.end() ? aGraph.myNodes.find(link->second.first) : aGraph.myNodes.end();
    if (from == aGraph.myNodes.end())
        return found;
    const Node& finder = from->second;
    const Scene& scene = *aRun.myScene;
    if (finder.myClass == "GetOwner")
        found.push_back({{&scene.myObjects[aRun.myObjectIndex]}, ", which runs " + aGraph.myName + ","});
    else if (finder.myClass == "GetObjectByTag")
    {
        const std::optional<std::vector<Value>> tags = PinValues(aGraph, finder, "Tag", &aRun);
        const Reads indexed = ReadsWhen(aGraph, finder, "Use index", "true", &aRun);
        // Without an index, a single default Value stands in, so the loop below still runs once
        // per tag.
        const std::optional<std::vector<Value>> indices =
            indexed == Reads::Yes ? PinValues(aGraph, finder, "Index", &aRun) : std::vector<Value>{Value{}};
        // If the tag or the index cannot be known, or whether the index is used cannot be known,
        // nothing is claimed about the objects.
        if (!tags || !indices || indexed == Reads::Unknown)
            return found;
        for (const Value& tag : *tags)
        {
            for (const Value& index : *indices)
            {
                std::vector<const SceneObject*> objects;
                for (const SceneObject& object : scene.myObjects)
                {
                    // Objects are collected in level order, so front() is the one the game takes.
                    // A (tag, index) pair can yield an empty list.
                    if (object.myTags.count(tag.myText) != 0 &&
                        (indexed != Reads::Yes || object.myName.ends_with("_" + index.myText)))
                        objects.push_back(&object);
                }
                found.push_back({objects, ", which " + aGraph.myName + "'s " + NodeText(finder) + " finds by " +
                                              Quoted(tag.myText) +
                                              (indexed == Reads::Yes ? " and " + index.myText : "") + " for object " +
                                              Quoted(aRun.myObject) + ","});
            }
        }
    }
    return found;
}

void Checker::CheckObjectPin(const Graph& aGraph, const Node& aNode, const ScriptObjectPin& aPin, const GraphRun& aRun)
{
    const Scene& scene = *aRun.myScene;
    for (const auto& [objects, how] : FoundObjects(aGraph, aNode, aPin.myPin, aRun))
    {
        // None found is the tag's or the index's own report.
        if (std::any_of(objects.begin(), objects.end(),
                        [&](const SceneObject* anObject) { return Lacking(*anObject, aPin.myParts).empty(); }))
            continue;
        for (const SceneObject* object : objects)
        {
            // Several nodes of a class asking the same object for the same part are one report.
            const Value value{scene.mySource.get(), object->myAt, object->myName, true, "object"};
            AddFault(value, "object " + Quoted(object->myName) + how,
                     "lacks what its " + aNode.myClass + " " + Quoted(aPin.myPin) +
                         " needs: " + Lacking(*object, aPin.myParts) + ", in",
                     &scene, {});
        }
    }
}

void Checker::CheckEmitterOwner(const Graph& aGraph, const Node& aNode, const GraphRun& aRun, const Value& aValue,
                                const std::string& aWhat)
{
    const Scene& scene = *aRun.myScene;
    for (const auto& [objects, how] : FoundObjects(aGraph, aNode, "Owner", aRun))
    {
        // None found is the tag's or the index's own report.
        if (objects.empty() || !objects.front()->myReadsEmitters)
            continue;
        const SceneObject& object = *objects.front();
        // Strips the emitter-name tag prefix and lower-cases the rest, to match the keys of
        // myEmitterNameOf.
        const auto assetOf = [](const Json* aTag) {
            return AssetRegistry::ToLower(TextOf(*aTag).substr(FactoryTags::EmitterNamePrefix.size()));
        };
        std::set<std::string> names;
        std::vector<const Json*> named;
        for (const Json* tag : object.myEmitterTags)
        {
            const auto name = myEmitterNameOf.find(assetOf(tag));
            // Tags naming an emitter asset the check does not know add nothing here.
            if (name == myEmitterNameOf.end())
                continue;
            names.insert(name->second);
            if (name->second == aValue.myText)
                named.push_back(tag);
        }
        if (named.empty())
        {
            // In a scene where some graph adds emitters at run time, the name may come from an
            // added emitter, so it is not reported.
            if (myAddsEmitters.count(&scene) == 0)
                AddFault(aValue, aWhat,
                         "is the \"Name\" of no emitter object " + Quoted(TextOf(*object.myAt)) + how + " carries (" +
                             (names.empty() ? "none" : "its emitters give " + Listed(names)) + ") in",
                         &scene, names);
            continue;
        }
        // Only the node that changes the last emitter of a name has to care about several emitters
        // sharing that name.
        if (aNode.myClass != ChangesOneEmitterClass)
            continue;
        // Emitters of one asset share its settings, so only another asset's emitter stays as it is.
        const auto other = std::find_if(named.begin(), named.end(),
                                        [&](const Json* aTag) { return assetOf(aTag) != assetOf(named.front()); });
        if (other == named.end())
            continue;
        // The key is the scene and the offending tag, so several graphs changing the same name
        // merge their lookups into one entry.
        EmitterSeveral& several = myEmitterSeveral[{&scene, *other}];
        several.myObject = &object;
        several.myFirst = named.front();
        several.myName = aValue.myText;
        several.myLookups.insert(aGraph.myName + "'s " + NodeText(aNode));
    }
}

std::vector<const SceneObject*> Checker::Tagged(const Scene& aScene, const std::string& aTag)
{
    std::vector<const SceneObject*> objects;
    for (const SceneObject& object : aScene.myObjects)
    {
        if (object.myTags.count(aTag) != 0)
            objects.push_back(&object);
    }
    return objects;
}

void Checker::RefuseSeveral(const Scene& aScene, const std::vector<const SceneObject*>& someFound,
                            const std::string& aShared, const std::string& aLookup)
{
    // Starts at 1 because the first object is the one the game keeps. Worked example: three
    // matches add entries for the second and third, each naming the first.
    for (std::size_t i = 1; i < someFound.size(); ++i)
    {
        Several& several = mySeveral[{&aScene, someFound[i], aShared}];
        several.myKept = someFound.front();
        // Lookups collect across calls, so one report names every graph, node or sequence that
        // meets the same pair of objects.
        several.myLookups.insert(aLookup);
    }
}

void Checker::ReportSeveral()
{
    for (const auto& [key, several] : mySeveral)
    {
        const auto& [scene, object, shared] = key;
        const Source& source = *scene->mySource;
        // The kept object's position is written into the message. Offset 0 stands in when its
        // place is not known.
        const std::string where = JsonSourceError::Where(source.myPath, source.myText,
                                                         source.myPositions.Of(*several.myKept->myAt).value_or(0));
        const std::string name = TextOf(*object->myAt);
        // The fault is placed at the passed-over object's name, not at the kept one's.
        const Value value{&source, object->myAt, name, true, "object"};
        AddFault(value, "object " + Quoted(name),
                 "has " + shared + " as object " + Quoted(TextOf(*several.myKept->myAt)) + " at " + where +
                     " has, listed before it: " + Listed(several.myLookups) +
                     (several.myLookups.size() == 1 ? " finds" : " find") + " only that one, in",
                 scene, {});
    }
    for (const auto& [key, several] : myEmitterSeveral)
    {
        const auto& [scene, tag] = key;
        const Source& source = *scene->mySource;
        const std::string where =
            JsonSourceError::Where(source.myPath, source.myText, source.myPositions.Of(*several.myFirst).value_or(0));
        // The fault sits at the other asset's tag, and the message points back to the first tag
        // that gives the same name.
        const Value value{&source, tag, TextOf(*tag), true, "tag"};
        AddFault(value, "object " + Quoted(TextOf(*several.myObject->myAt)) + "'s " + Quoted(TextOf(*tag)),
                 "gives an emitter the \"Name\" " + Quoted(several.myName) + " as " + Quoted(TextOf(*several.myFirst)) +
                     " at " + where + " does, of another asset: " + Listed(several.myLookups) +
                     (several.myLookups.size() == 1 ? " changes" : " change") +
                     " only the last emitter of that name, the other staying as it is, in",
                 scene, {});
    }
}

std::string Checker::Lacking(const SceneObject& anObject, std::uint8_t someParts) const
{
    const auto givers = [&](std::uint8_t aPart) {
        const auto found = myPartGivers.find(aPart);
        // A part no factory gives is named "none", which keeps the sentence readable.
        return found == myPartGivers.end() ? std::string("none") : Listed(found->second);
    };
    std::vector<std::string> lacking;
    // Worked example: someParts asks for MovingBody and Lever while the object has only
    // MovingBody. missing then holds only Lever, and the text names only the lever. No missing bit
    // gives "", which CheckObjectPin relies on.
    const std::uint8_t missing = someParts & ~anObject.myParts;
    if ((missing & ScriptObjectPart::MovingBody) != 0)
        lacking.push_back("a moving body (\"Body\": \"Kinematic\" or \"Simulated\", or a factory's)");
    if ((missing & ScriptObjectPart::Resettable) != 0)
        lacking.push_back("what puts it back when the player respawns (" + givers(ScriptObjectPart::Resettable) +
                          " objects have it)");
    if ((missing & ScriptObjectPart::Lever) != 0)
        lacking.push_back("a lever's state (" + givers(ScriptObjectPart::Lever) + " objects have it)");
    if ((missing & ScriptObjectPart::Controller) != 0)
        lacking.push_back("the states of a player or watcher (" + givers(ScriptObjectPart::Controller) +
                          " objects have them)");
    std::string text;
    for (std::size_t i = 0; i < lacking.size(); ++i)
        text += (i == 0 ? "" : " and ") + lacking[i];
    return text;
}

void Checker::CheckWaypoint(const Graph& aGraph, const Node& aNode, const ScriptNamePin& aPin, const GraphRun* aRun,
                            const Value& aType, const std::string& aWhat)
{
    // The graph gives the type by its name or its number; the node looks it up by its name.
    std::string type;
    std::set<std::string> types;
    // The written type may be either a type's name or the decimal text of its number. Both resolve
    // to the name, which is what the waypoint tags use.
    for (const auto& [number, name] : globalWaypointTypeNames)
    {
        if (number == WaypointType::INVALID)
            continue;
        types.insert(name);
        if (aType.myText == name || aType.myText == std::to_string(static_cast<int>(number)))
            type = name;
    }
    // An unknown type is reported once, with no scene, and the scene checks below are not done.
    if (type.empty())
        return AddFault(aType, aWhat, "is no type the node finds a waypoint by (" + Listed(types) + " are)", nullptr,
                        {});
    // What the scene's waypoints are: each object with a WaypointComponent, by its type's tag.
    const Scene& scene = *aRun->myScene;
    std::set<int> indices;
    std::set<std::string> present;
    for (const SceneObject& object : scene.myObjects)
    {
        // Only objects with a WaypointComponent are waypoints. present collects every type seen,
        // for the message.
        if (!object.myWaypointIndex)
            continue;
        for (const std::string& name : types)
        {
            if (object.myTags.count("Waypoint_" + name) != 0)
                present.insert(name);
        }
        if (object.myTags.count("Waypoint_" + type) != 0)
            indices.insert(*object.myWaypointIndex);
    }
    if (indices.empty())
        return AddFault(aType, aWhat,
                        "is a type no waypoint has (" + (present.empty() ? "none" : Listed(present)) + " do) in",
                        &scene, {});
    // The node takes the first waypoint of the type with the index; the index may be any the graph
    // computes, so every index is to be one waypoint's.
    std::map<int, std::vector<const SceneObject*>> byIndex;
    for (const SceneObject& object : scene.myObjects)
    {
        if (object.myWaypointIndex && object.myTags.count("Waypoint_" + type) != 0)
            byIndex[*object.myWaypointIndex].push_back(&object);
    }
    for (const auto& [index, waypoints] : byIndex)
        RefuseSeveral(scene, waypoints, "the waypoint type " + Quoted(type) + " and index " + std::to_string(index),
                      aGraph.myName + "'s " + NodeText(aNode));
    // The index is checked only when the node is known to read it.
    if (aPin.myIndexPin.empty() || ReadsWhen(aGraph, aNode, aPin.myIndexWhenPin, "true", aRun) != Reads::Yes)
        return;
    const std::optional<std::vector<Value>> values = PinValues(aGraph, aNode, aPin.myIndexPin, aRun);
    if (!values)
        return;
    std::set<std::string> known;
    for (const int index : indices)
        known.insert(std::to_string(index));
    CheckInTurn(*values, [&](const Value& anIndex) {
        int number = 0;
        const char* end = anIndex.myText.data() + anIndex.myText.size();
        // Text that is not wholly an integer, or that is an index some waypoint holds, passes.
        // Returning false keeps later computed indices checked.
        if (std::from_chars(anIndex.myText.data(), end, number).ptr != end || known.count(anIndex.myText) != 0)
            return false;
        AddFault(anIndex, Described(aGraph, aNode, aPin.myIndexPin, anIndex, anIndex.myText),
                 "is the index of no waypoint tagged " + Quoted("Waypoint_" + type) + " (theirs: " + Listed(known) +
                     ") in",
                 &scene, {});
        return true;
    });
}

void Checker::StartSequence(const Graph& aGraph, const Node& aNode, const GraphRun* aRun, const std::string& aName)
{
    // An Unknown flag counts as handing over an object, so a tag the sequence names is not
    // reported when it may never be used.
    FollowSequence(*aRun->myScene, aGraph.myName, aName,
                   ReadsWhen(aGraph, aNode, "Use look-at", "true", aRun) != Reads::No,
                   ReadsWhen(aGraph, aNode, "Local space", "true", aRun) != Reads::No);
}

void Checker::FollowSequence(const Scene& aScene, const std::string& aStarter, std::string aName, bool aLookAtGiven,
                             bool aReferenceGiven)
{
    std::set<std::string> seen;
    // Names are tracked in lower case, so a NextSequence chain that loops, in any spelling, stops
    // the second time it reaches a sequence.
    while (seen.insert(AssetRegistry::ToLower(aName)).second)
    {
        const auto sequence = mySequences.find(AssetRegistry::ToLower(aName));
        // An unknown sequence, or one without a source, ends the walk quietly.
        if (sequence == mySequences.end() || sequence->second.mySource == nullptr)
            return;
        const CameraSequence& found = sequence->second;
        for (const auto& [member, tag, given] : {std::tuple{"LookAtObject", found.myLookAt, aLookAtGiven},
                                                 std::tuple{"ReferenceObject", found.myReference, aReferenceGiven}})
        {
            // A member with no tag, or one whose object the starting node hands over, needs
            // nothing from the scene.
            if (tag == nullptr || given)
                continue;
            // A tag that is present still has to pick out a single object, because the sequence
            // takes the first one.
            if (aScene.myTags.count(TextOf(*tag)) != 0)
            {
                RefuseSeveral(aScene, Tagged(aScene, TextOf(*tag)), "the tag " + Quoted(TextOf(*tag)),
                              "the camera sequence " + aName + "'s " + Quoted(member));
                continue;
            }
            // The fault sits at the tag inside the sequence's own file, so each level where the
            // sequence fails is listed on that one report.
            const Value value{found.mySource.get(), tag, TextOf(*tag), true, Quoted(member)};
            AddFault(value, value.myWhere + " " + Quoted(value.myText),
                     "is a tag no object carries where " + aStarter + " starts the sequence, in", &aScene,
                     aScene.myTags);
        }
        // What follows is started by the sequencer itself, with no object handed over.
        aLookAtGiven = aReferenceGiven = false;
        // A missing or empty "NextSequence" ends the chain.
        if (found.myNext == nullptr || found.myNext->GetStringLength() == 0)
            return;
        aName = TextOf(*found.myNext);
    }
}

void Checker::CheckPlayerSequences()
{
    for (const std::unique_ptr<Scene>& scene : myScenes)
    {
        // A level has a player when any of its objects is built by the player factory.
        const bool hasPlayer =
            std::any_of(scene->myObjects.begin(), scene->myObjects.end(), [](const SceneObject& anObject) {
                return anObject.myFactory == PlayerSequenceNames::PlayerFactory;
            });
        // An empty span skips levels without a player.
        for (const char* name : hasPlayer ? std::span(PlayerSequenceNames::Names) : std::span<const char* const>())
            FollowSequence(*scene, "the player's code (gameplay/player/PlayerSequenceNames.h)", name, false, false);
    }
}

void Checker::CheckSequenceLinks()
{
    for (const auto& [key, sequence] : mySequences)
    {
        const Json* next = sequence.myNext;
        // Skips a missing or empty link, and any name the asset registry finds as a camera
        // sequence.
        if (next == nullptr || next->GetStringLength() == 0 ||
            myAssets.Has<CameraSequenceAsset>(TextOf(*next), ".json"))
            continue;
        const Value value{sequence.mySource.get(), next, TextOf(*next), true, "\"NextSequence\""};
        AddFault(value, value.myWhere + " " + Quoted(value.myText), "is no camera sequence of the assets", nullptr,
                 mySequenceNames);
    }
}

void Checker::AddFault(const Value& aValue, const std::string& aWhat, const std::string& aProblem, const Scene* aScene,
                       const std::set<std::string>& someCandidates)
{
    // Offset 0 stands in when the value's place is not recorded.
    const std::size_t offset = aValue.mySource->myPositions.Of(*aValue.myAt).value_or(0);
    // Faults with the same file, offset, place and problem are one entry. Later calls only add
    // scenes and candidates.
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
    // Candidates from every call are pooled, so the suggestion draws on every level's names.
    fault.myCandidates.insert(someCandidates.begin(), someCandidates.end());
}

std::vector<std::string> Checker::Reports() const
{
    std::vector<std::string> reports;
    for (const auto& [key, fault] : myFaults)
    {
        // Worked example: "... is a tag no object carries in" becomes "... in level A", or "... in
        // levels A and B" for two levels.
        std::string reason = fault.myWhat + " " + fault.myProblem;
        if (fault.myPerScene)
            reason += std::string(fault.myScenes.size() == 1 ? " level " : " levels ") + Listed(fault.myScenes);
        // One level's own names in place of the pattern.
        for (std::size_t at = reason.find("<level>"); fault.myScenes.size() == 1 && at != std::string::npos;
             at = reason.find("<level>", at))
            reason.replace(at, 7, *fault.myScenes.begin());
        const std::vector<std::string_view> candidates(fault.myCandidates.begin(), fault.myCandidates.end());
        // A suggestion is added only when UnknownKeys::Nearest finds a near candidate.
        if (const std::string nearest = UnknownKeys::Nearest(fault.myValue, candidates); !nearest.empty())
            reason += "; did you mean " + Quoted(nearest) + "?";
        reports.push_back(
            JsonSourceError::Describe(fault.mySource->myPath, fault.mySource->myText, fault.myOffset, reason));
    }
    return reports;
}
} // namespace Detail

void RegisterGameScriptSchema()
{
    // The function-local static runs this block once per process. Later calls only read the flag.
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
    // Each call builds its own Checker, so the edited texts and findings of one call never reach
    // another.
    return Detail::Checker(anAssetsDir, someEdits).Run();
}
} // namespace GraphNames
