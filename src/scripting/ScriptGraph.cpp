/*
 * Owns a script graph's nodes, pins, edges, variables and entry points, each looked up by the id
 * every node graph object takes. Nodes are made by the schema's factories, and their pins go into
 * myPinIndex, so linking, unlinking and reads all work by pin id. Edges are stored by value, and
 * each end pin keeps the edge's id. Entry points map an event name to one node id. Data reads go
 * through ResolvePinData, which evaluates pure source nodes on demand. It bounds that recursion
 * with cycle, depth, stack and work checks that share myPulling, myWork and myBoundError.
 */
#include "scripting/ScriptGraph.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <pthread.h>

#include <fmt/format.h>

#include "scripting/KeyInputEvent.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphEventNode.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/VariableNode.h"

namespace
{
// Room kept free below a pure evaluation for the node's own work and for unwinding.
constexpr std::uintptr_t StackReserve = 256 * 1024;

// The lowest address of the calling thread's stack, found once per thread.
std::uintptr_t StackLimit()
{
    // The lambda runs once per thread, on the first call. A zero result means the stack bounds
    // could not be read, and StackNearlyFull then never reports full.
    thread_local const std::uintptr_t limit = [] {
        pthread_attr_t attributes;
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return std::uintptr_t(0);
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
        return reinterpret_cast<std::uintptr_t>(low);
    }();
    return limit;
}
} // namespace

// Nesting costs native stack, more in instrumented builds: a pull stops before it runs out.
bool ScriptGraph::StackNearlyFull()
{
    const std::uintptr_t limit = StackLimit();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The room left is the current frame's distance above the stack's lowest address. For example,
    // a frame 200 KiB above the limit is within the 256 KiB reserve, so this reports full. A frame
    // at or below the limit, or an unknown limit, reports not full.
    return limit != 0 && here > limit && here - limit < StackReserve;
}

ScriptGraph::ScriptGraph() = default;

ScriptGraph::~ScriptGraph()
{
    // Latent work stops, and resumptions posted from now on are dropped.
    for (const auto& [handle, nodeId] : myNodeIdsByHandle)
        if (ScriptGraphNode* node = FindNode(nodeId))
            node->CancelLatentWork(nodeId);
    myResumeInbox->Close();
    // Pin index entries point into the nodes' pins, so they are dropped before DeleteNodes frees
    // those nodes.
    myEdges.clear();
    myPinIndex.clear();
    DeleteNodes();
}

void ScriptGraph::DeleteNodes()
{
    const ScriptGraphSchema& schema = ScriptGraphSchema::Instance();
    for (auto& [id, node] : myNodes)
    {
        // Made by its class's factory, so freed by the matching destroy function.
        ScriptGraphNode& object = *node;
        // typeid of the dereferenced node names its most-derived class, so the destroy function
        // used is that class's own, not the base's.
        schema.GetTypeRecord(typeid(object)).myDestroy(node);
    }
    myNodes.clear();
}

bool ScriptGraph::SetOwner(GameObject* aOwner)
{
    // A null owner is refused, and the previous owner stays.
    if (aOwner == nullptr)
        return false;
    myOwner = aOwner;
    return true;
}

ScriptGraphNode* ScriptGraph::CreateNode(std::type_index aClass)
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Ready();
    // Only classes registered with the schema as node classes can be created; any other class
    // yields null.
    const auto& classes = schema.GetNodeClasses(typeid(ScriptGraphSchema));
    if (classes.find(aClass) == classes.end())
        return nullptr;
    // An event class whose event name already has an entry point is refused, which keeps one node
    // per event name.
    if (!CanAddEventNode(aClass))
        return nullptr;
    auto* node = static_cast<ScriptGraphNode*>(schema.CreateInstance(aClass));
    if (node == nullptr)
        return nullptr;
    node->SetGraph(this);
    myNodes.emplace(node->GetId(), node);
    // Pins made by the node's constructor are indexed here. Pins added later are indexed by
    // AddDynamicDataPin and AddDynamicExecPin.
    for (ScriptGraphPin* pin : node->GetPinsInOrder())
        myPinIndex.emplace(pin->GetId(), pin);
    return node;
}

bool ScriptGraph::CanAddEventNode(std::type_index aClass) const
{
    // The check uses the class's prototype instead of making an instance; a class that is not an
    // event node is always allowed.
    const auto* prototype = static_cast<const ScriptGraphNode*>(ScriptGraphSchema::Instance().GetPrototype(aClass));
    const auto* event = dynamic_cast<const ScriptGraphEventNode*>(prototype);
    if (event == nullptr)
        return true;
    return !HasEntryPoint(event->GetEventName());
}

bool ScriptGraph::RegisterEntryPoint(ScriptGraphNode* aNode, std::string_view aName)
{
    auto* event = dynamic_cast<ScriptGraphEventNode*>(aNode);
    if (event == nullptr)
        return false;
    // A custom event takes aName as its event name. An input event stores aName as its input and
    // registers as "Input_" followed by it, so "Jump" becomes "Input_Jump".
    if (auto* custom = dynamic_cast<ScriptGraphCustomEvent*>(event))
        custom->SetEventName(aName);
    else if (auto* input = dynamic_cast<KeyInputEvent*>(event))
    {
        input->SetInputName(aName);
        input->SetEventName(fmt::format("Input_{}", aName));
    }
    // The name is copied into a string to serve as the map key.
    const std::string name(event->GetEventName());
    if (HasEntryPoint(name))
        return false;
    myEntryPoints.emplace(name, event->GetId());
    return true;
}

bool ScriptGraph::AddDynamicDataPin(std::int32_t aNodeId, std::string_view aPinName, std::type_index aValueType,
                                    PinDirection aDirection, std::int32_t& aOutPinId)
{
    ScriptGraphNode* node = FindNode(aNodeId);
    if (node == nullptr)
        return false;
    const std::optional<std::int32_t> pinId = node->CreateDynamicDataPin(aPinName, aValueType, aDirection);
    if (!pinId)
        return false;
    // The new pin is indexed so FindPin and linking can reach it; aOutPinId is written only on
    // success.
    myPinIndex.emplace(*pinId, &node->GetPin(*pinId));
    aOutPinId = *pinId;
    return true;
}

bool ScriptGraph::AddDynamicExecPin(std::int32_t aNodeId, std::string_view aPinName, PinDirection aDirection,
                                    std::int32_t& aOutPinId)
{
    ScriptGraphNode* node = FindNode(aNodeId);
    if (node == nullptr)
        return false;
    const std::optional<std::int32_t> pinId = node->CreateDynamicExecPin(aPinName, aDirection);
    if (!pinId)
        return false;
    myPinIndex.emplace(*pinId, &node->GetPin(*pinId));
    aOutPinId = *pinId;
    return true;
}

bool ScriptGraph::CanLinkPins(std::int32_t aPinA, std::int32_t aPinB, std::string& aOutError) const
{
    // The same pin twice, or an unknown id, fails without an error message.
    if (aPinA == aPinB)
        return false;
    const ScriptGraphPin* a = FindPin(aPinA);
    const ScriptGraphPin* b = FindPin(aPinB);
    if (a == nullptr || b == nullptr)
        return false;
    if (a->GetDirection() == b->GetDirection())
    {
        aOutError = "Cannot link a pin to a pin of the same direction!";
        return false;
    }
    // The argument order does not matter: whichever pin is the output becomes the edge's source.
    const ScriptGraphPin* output = a->IsOutput() ? a : b;
    const ScriptGraphPin* input = a->IsOutput() ? b : a;
    if (output->GetNode() == input->GetNode())
    {
        aOutError = "Cannot link a pin to another pin on the same node!";
        return false;
    }
    // Data types match only when both pins hold the same type record object, the same test
    // PinValue uses for equal types.
    if (output->IsData() && input->IsData() && output->GetValue().GetRecord() != input->GetValue().GetRecord())
    {
        aOutError =
            fmt::format("{} is not compatible with {}.", output->GetValueType().myName, input->GetValueType().myName);
        return false;
    }
    // Exec links only to exec and data only to data; a kind mismatch fails without a message.
    return output->GetKind() == input->GetKind();
}

bool ScriptGraph::LinkPins(std::int32_t aPinA, std::int32_t aPinB)
{
    std::string error;
    if (!CanLinkPins(aPinA, aPinB, error))
        return false;
    ScriptGraphPin* a = FindPin(aPinA);
    ScriptGraphPin* b = FindPin(aPinB);
    ScriptGraphPin* output = a->IsOutput() ? a : b;
    ScriptGraphPin* input = a->IsOutput() ? b : a;
    // An exec output leads to at most one input, and a data input reads from at most one output,
    // so the old link on that side is removed first. Exec inputs may gather many outputs, and data
    // outputs may feed many inputs.
    if (output->IsExec() && output->HasLinks())
        UnlinkPin(output->GetId());
    if (input->IsData())
        UnlinkPin(input->GetId());
    ScriptGraphEdge edge(output->GetId(), input->GetId(), output->GetKind());
    // The id is read before the move, because the moved-from edge is left with -1.
    const std::int32_t edgeId = edge.GetId();
    output->AddLink(edgeId, *output, *input);
    input->AddLink(edgeId, *output, *input);
    myEdges.emplace(edgeId, std::move(edge));
    return true;
}

bool ScriptGraph::UnlinkPin(std::int32_t aPinId)
{
    const ScriptGraphPin* pin = FindPin(aPinId);
    if (pin == nullptr)
        return false;
    // The link list is copied because RemoveEdge edits the pin's own list while the loop runs.
    const std::vector<std::int32_t> links = pin->GetLinks();
    for (std::int32_t edgeId : links)
        RemoveEdge(edgeId);
    return true;
}

bool ScriptGraph::RemoveEdge(std::int32_t aEdgeId)
{
    auto found = myEdges.find(aEdgeId);
    if (found == myEdges.end())
        return false;
    // An end pin already missing from the index is skipped, and the edge is erased anyway.
    if (ScriptGraphPin* from = FindPin(found->second.GetFromPin()))
        from->RemoveLink(aEdgeId);
    if (ScriptGraphPin* to = FindPin(found->second.GetToPin()))
        to->RemoveLink(aEdgeId);
    myEdges.erase(found);
    return true;
}

bool ScriptGraph::AddVariable(std::string_view aName, std::type_index aType)
{
    // A name already in use fails and leaves the existing variable as it is.
    if (myVariables.find(aName) != myVariables.end())
        return false;
    myVariables.emplace(std::string(aName), ScriptGraphVariable(std::string(aName), aType));
    return true;
}

bool ScriptGraph::BindVariableNode(std::int32_t aNodeId, std::string_view aVariableName)
{
    ScriptGraphNode* node = FindNode(aNodeId);
    ScriptGraphVariable* variable = FindVariable(aVariableName);
    if (node == nullptr || variable == nullptr)
        return false;
    // Only VariableNode subclasses can be bound; the node then keeps a pointer to the variable
    // held in myVariables.
    auto* variableNode = dynamic_cast<VariableNode*>(node);
    if (variableNode == nullptr)
        return false;
    variableNode->SetVariable(variable);
    return true;
}

void ScriptGraph::ResetForLoad()
{
    // Clears the handle bookkeeping in both directions and resets every variable; nodes, pins,
    // edges and entry points stay.
    myNodeIdsByHandle.clear();
    myHandlesByNodeId.clear();
    for (auto& [name, variable] : myVariables)
        variable.Reset();
}

void ScriptGraph::ForgetPin(std::int32_t aPinId)
{
    if (FindPin(aPinId) == nullptr)
        return;
    // Edges go first because UnlinkPin finds the pin by id, which it could not do once the pin is
    // out of the index.
    UnlinkPin(aPinId);
    myPinIndex.erase(aPinId);
}

ScriptGraphNode* ScriptGraph::FindEntryPoint(std::string_view aName) const
{
    auto found = myEntryPoints.find(aName);
    // A name whose node is no longer in myNodes yields null.
    return found != myEntryPoints.end() ? FindNode(found->second) : nullptr;
}

ScriptGraphNode* ScriptGraph::FindNode(std::int32_t aNodeId) const
{
    auto found = myNodes.find(aNodeId);
    return found != myNodes.end() ? found->second : nullptr;
}

ScriptGraphPin* ScriptGraph::FindPin(std::int32_t aPinId) const
{
    auto found = myPinIndex.find(aPinId);
    return found != myPinIndex.end() ? found->second : nullptr;
}

const ScriptGraphEdge* ScriptGraph::FindEdge(std::int32_t aEdgeId) const
{
    auto found = myEdges.find(aEdgeId);
    return found != myEdges.end() ? &found->second : nullptr;
}

ScriptGraphVariable* ScriptGraph::FindVariable(std::string_view aName)
{
    auto found = myVariables.find(aName);
    return found != myVariables.end() ? &found->second : nullptr;
}

std::vector<ScriptGraphNode*> ScriptGraph::GetNodesInOrder() const
{
    std::vector<ScriptGraphNode*> nodes;
    nodes.reserve(myNodes.size());
    for (const auto& [id, node] : myNodes)
        nodes.push_back(node);
    // Ids come from one increasing counter, so sorting by id gives creation order whatever the
    // map's own order is.
    std::sort(nodes.begin(), nodes.end(),
              [](const ScriptGraphNode* a, const ScriptGraphNode* b) { return a->GetId() < b->GetId(); });
    return nodes;
}

ScriptGraphPin* ScriptGraph::ResolvePinData(std::int32_t aPinId)
{
    ScriptGraphPin* pin = FindPin(aPinId);
    return pin != nullptr ? ResolvePinData(*pin) : nullptr;
}

ScriptGraphPin* ScriptGraph::ResolvePinData(ScriptGraphPin& aPin)
{
    // An unlinked pin supplies its own stored value.
    if (!aPin.HasLinks())
        return &aPin;
    // The edge's own output end, as the edge table holds it.
    ScriptGraphPin* source = aPin.GetFirstLinkEnds().myFrom;
    ScriptGraphNode* sourceNode = source->GetNode();
    // A source node with exec pins is not evaluated; the read returns the value it last wrote.
    if (sourceNode->HasExecPins())
        return source;
    // Pure: evaluated on every read, without Execute's clearing of its error state.
    // A read from outside a run (a tool, a test) is a run of its own for the bounds.
    const bool outsideRun = myPulling.empty() && !IsRunning();
    if (outsideRun)
    {
        myWork = 0;
        myBoundError.clear();
    }
    // The checks run only while no bound has been hit. Once one is set, every later read in the
    // run returns null without evaluating.
    if (myBoundError.empty())
    {
        // For example, if A's input reads B and B's input reads A, A is still on myPulling at the
        // second read, so this reports a cycle.
        if (std::find(myPulling.begin(), myPulling.end(), sourceNode) != myPulling.end())
            myBoundError = fmt::format("Pure node read again while it is being evaluated (a data cycle)! Node: {}",
                                       sourceNode->GetDisplayName());
        else if (myPulling.size() >= static_cast<std::size_t>(MaxPureDepth))
            myBoundError = fmt::format("Pure evaluation nested more than {} deep (too deep)! Node: {}", MaxPureDepth,
                                       sourceNode->GetDisplayName());
        else if (StackNearlyFull())
            myBoundError = fmt::format("Pure evaluation nested {} deep fills the stack (too deep)! Node: {}",
                                       myPulling.size(), sourceNode->GetDisplayName());
        else if (++myWork > MaxWork)
            myBoundError = fmt::format("More than {} steps of work in one run (an endless loop)! Node: {}", MaxWork,
                                       sourceNode->GetDisplayName());
    }
    if (myBoundError.empty())
    {
        // The node stays on myPulling while it evaluates, so the reads it makes are checked one
        // level deeper.
        myPulling.push_back(sourceNode);
        NodeResult result;
        sourceNode->Evaluate(result);
        myPulling.pop_back();
        // A failed evaluation, or a bound hit deeper inside it, makes this read return null.
        if (result.myStatus != NodeResult::Status::Error && myBoundError.empty())
            return source;
    }
    // Inside a run the run fails with the bound's line; outside one the line is written here.
    if (outsideRun && !myBoundError.empty())
        ScriptGraphOutput::Write(fmt::format("ERROR: {}", std::exchange(myBoundError, {})));
    return nullptr;
}
