/*
 * Drives a game object's script graphs through its life: each update first runs the queued latent
 * resumptions of every graph, then ticks every graph that has a TickEvent with the shared argument
 * map, and late update drains the listener and fires ResetEvent for each reset-scripts event.
 * Graphs are built from registry assets using a copy of their bytes. They are kept in load order
 * in myGraphs and found by name through myGraphIndex, which stores each graph's position in that
 * vector. The first graph indexed becomes the main graph, the only one that gets InitializeEvent
 * on start.
 */
#include "scripting/ScriptGraphComponent.h"

#include <exception>
#include <span>
#include <variant>

#include <fmt/format.h>

#include "assets/AssetRegistry.h"
#include "assets/ScriptGraphAsset.h"
#include "scene/GameObject.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"

namespace
{
// A StringId carrying the reset-scripts hash, the key the listener subscribes with.
CommonUtilities::StringId ResetScriptsId()
{
    CommonUtilities::StringId id;
    id.myHash = ScriptGraphComponent::ResetScriptsEventId;
    return id;
}
} // namespace

ScriptGraphComponent::ScriptGraphComponent()
{
    // Its arguments are script values from the first tick on.
    ScriptGraphSchema::Ready();
}

ScriptGraphComponent::~ScriptGraphComponent() = default;

void ScriptGraphComponent::OnStart()
{
    // Only the main graph gets InitializeEvent, and only when it has that entry point, so
    // RunEntryPoint never writes its not-found line here.
    myListener.Subscribe(ResetScriptsId());
    if (myMainGraph && myMainGraph->HasEntryPoint("InitializeEvent"))
        myMainGraph->RunEntryPoint("InitializeEvent");
}

void ScriptGraphComponent::Update(float aDeltaTime)
{
    // A script fault is the script's: it is reported and the frame goes on.
    try
    {
        // Every graph resumes before any graph ticks, so a latent node resumed this frame has run
        // before TickEvent starts new work.
        for (const std::shared_ptr<ScriptGraph>& graph : myGraphs)
            graph->RunQueuedResumes();
        for (const std::shared_ptr<ScriptGraph>& graph : myGraphs)
        {
            if (!graph->HasEntryPoint("TickEvent"))
                continue;
            // Delta Time is written into the shared argument map before each tick, and every
            // ticked graph receives that same map, so any other argument set through SetVariable
            // also reaches each TickEvent node and its same-named output pins.
            SetVariable<float>("Delta Time", aDeltaTime);
            graph->RunEntryPoint("TickEvent", &myArguments);
        }
    }
    catch (const std::exception& error)
    {
        // An exception from any graph ends the whole loop, so graphs after the failing one neither
        // resume nor tick this frame.
        ScriptGraphOutput::Write(fmt::format("ERROR: A script graph's update failed: {}", error.what()));
    }
}

void ScriptGraphComponent::LateUpdate(float)
{
    CommonUtilities::Event event;
    // Every polled event is drained, but only the reset-scripts event fires ResetEvent, once per
    // such event, so two resets in one frame run it twice.
    while (myListener.PollEvent(event))
    {
        if (event.myId.myHash != ResetScriptsEventId)
            continue;
        for (const std::shared_ptr<ScriptGraph>& graph : myGraphs)
            if (graph->HasEntryPoint("ResetEvent"))
                graph->RunEntryPoint("ResetEvent");
    }
}

bool ScriptGraphComponent::SetGraph(const char* aGraphName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    // A missing registry or name is refused before any lookup.
    if (registry == nullptr || aGraphName == nullptr)
        return false;
    std::shared_ptr<ScriptGraphAsset> asset = registry->GetAsset<ScriptGraphAsset>(aGraphName, true, false);
    if (!asset)
        return false;
    return AddGraph(std::move(asset));
}

bool ScriptGraphComponent::AddGraph(std::shared_ptr<ScriptGraphAsset> aAsset)
{
    if (!aAsset || aAsset->GetBytes() == nullptr)
        return false;
    // The bytes and name are copied from the asset, and a name already indexed is refused before
    // any graph is made.
    const std::vector<std::uint8_t> bytes = *aAsset->GetBytes();
    const std::string name = aAsset->GetName();
    if (myGraphIndex.find(name) != myGraphIndex.end())
        return false;
    auto graph = std::make_shared<ScriptGraph>();
    graph->SetName(name);
    // The graph joins myGraphs before its load and before the owner check, so it stays attached
    // and updated even when that check refuses it.
    myGraphs.push_back(graph);
    // A graph that loaded only in part stays attached with what it built.
    graph->LoadGraphJson(bytes);
    // The owner is set only when the load left none; SetOwner refuses a null owner, which is what
    // a component without a game object passes.
    if (graph->GetOwner() == nullptr && !graph->SetOwner(GetOwner()))
        return false;
    // The stored value is the graph's position in myGraphs, which GetGraph reads back.
    myGraphIndex.emplace(name, static_cast<int>(myGraphs.size() - 1));
    if (!myMainGraph)
        myMainGraph = graph;
    return true;
}

std::shared_ptr<ScriptGraph> ScriptGraphComponent::GetGraph(std::string_view aName) const
{
    auto found = myGraphIndex.find(aName);
    // Returns the graph at the stored position, or null for an unknown name.
    return found != myGraphIndex.end() ? myGraphs[static_cast<std::size_t>(found->second)] : nullptr;
}

void ScriptGraphComponent::SetVariable(std::string_view aName, const LevelPropertyValue& aValue)
{
    // Dispatches to the template overload with the held alternative's own type, so a new argument
    // is created as that type.
    std::visit([this, aName](const auto& aAlternative) { SetVariable(aName, aAlternative); }, aValue);
}

void SetGraphVariable(ScriptGraph& aGraph, std::string_view aName, const LevelPropertyValue& aValue)
{
    ScriptGraphVariable* variable = aGraph.FindVariable(aName);
    if (variable == nullptr)
        return;
    std::visit(
        [variable](const auto& aAlternative) {
            using T = std::decay_t<decltype(aAlternative)>;
            // Writes the variable's current value in place; a variable holding another type gives
            // null from Get and is left alone.
            if (T* value = variable->GetValue().Get<T>())
                *value = aAlternative;
        },
        aValue);
}
