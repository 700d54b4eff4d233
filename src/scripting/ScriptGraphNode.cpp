/*
 * Implements the node base: pin storage, lookup, dynamic pins and the helpers that fill a
 * NodeResult. Every pin lives in myPins by id and is also listed under its current name in
 * myNamedPins (views into the pin's own name) and in myPinsByName. AddPin, RenamePin and RemovePin
 * are the only paths that change names or membership, and they keep all three tables in step.
 * Dynamic pins are allowed only by the node's capability flags, and AddPin calls the add hook once
 * a pin is fully registered. Execute clears the error state and then calls Evaluate, which by
 * default finishes at once.
 */
#include "scripting/ScriptGraphNode.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "foundation/Assert.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphSchema.h"

ScriptGraphNode::ScriptGraphNode() = default;

ScriptGraphNode::~ScriptGraphNode() = default;

std::string_view ScriptGraphNode::GetTitle() const
{
    return GetDisplayName();
}

// The base ignores the input pin and the resumed flag. Clearing first stops an error from an
// earlier run from showing on this one.
void ScriptGraphNode::Execute(NodeResult& aResult, std::int32_t, bool)
{
    myHasError = false;
    myLastError.clear();
    Evaluate(aResult);
}

// Finishes with pin 0, so no exec output is continued through.
void ScriptGraphNode::Evaluate(NodeResult& aResult)
{
    MakeFinishedResult(aResult);
}

std::int32_t ScriptGraphNode::GetNodeKind() const
{
    return KindOther;
}

void ScriptGraphNode::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    // Called from AddPin once the pin is in every table, so RenamePin updates all of them: pin id
    // 57 becomes "Pin_57". If another pin already has that name, the pin keeps the name it was
    // given.
    RenamePin(aPin.GetId(), fmt::format("Pin_{}", aPin.GetId()));
}

void ScriptGraphNode::OnDynamicPinRemoved(ScriptGraphPin&)
{
}

void ScriptGraphNode::ReservedHook()
{
}

void ScriptGraphNode::CancelLatentWork(std::int32_t)
{
}

// An unknown id does nothing.
void ScriptGraphNode::RemovePin(std::int32_t aPinId)
{
    auto found = myPins.find(aPinId);
    if (found == myPins.end())
        return;
    // No table may keep pointing at the pin or at edges to it.
    if (myGraph != nullptr)
        myGraph->ForgetPin(aPinId);
    // Both name entries go before the move, because the myNamedPins view points into the stored
    // pin's name.
    myPinsByName.erase(found->second.GetName());
    std::erase_if(myNamedPins, [&found](const NamedPin& aEntry) { return aEntry.myPin == &found->second; });
    // Moved out first, so the removal hook receives a live pin after the table entry is already
    // gone.
    ScriptGraphPin pin = std::move(found->second);
    myPins.erase(found);
    if (pin.IsDynamic())
        OnDynamicPinRemoved(pin);
}

void ScriptGraphNode::RenamePin(std::int32_t aPinId, std::string_view aName)
{
    ScriptGraphPin* pin = FindPin(aPinId);
    // Renaming to the current name is a no-op, and a name held by another pin is refused silently.
    if (pin == nullptr || pin->myName == aName)
        return;
    if (FindPinByName(aName) != nullptr)
        return;
    // The old key is erased before the name changes. The view in myNamedPins is refreshed
    // afterwards, because assigning may reallocate the string the view pointed into.
    myPinsByName.erase(pin->myName);
    pin->myName = aName;
    myPinsByName.emplace(pin->myName, pin);
    for (NamedPin& entry : myNamedPins)
        if (entry.myPin == pin)
            entry.myName = pin->myName;
}

void ScriptGraphNode::RemoveDynamicPins()
{
    // Ids are collected first because RemovePin erases from myPins, which cannot be done during
    // the loop over it. Sorting removes them in ascending id order rather than hash order.
    std::vector<std::int32_t> dynamicIds;
    for (const auto& [id, pin] : myPins)
        if (pin.IsDynamic())
            dynamicIds.push_back(id);
    std::sort(dynamicIds.begin(), dynamicIds.end());
    for (std::int32_t id : dynamicIds)
        RemovePin(id);
}

void ScriptGraphNode::ContinueThrough(NodeResult& aResult, std::string_view aExecPinName, NodeResult::Status aStatus)
{
    const ScriptGraphPin* pin = FindPinByName(aExecPinName);
    VIMO_ASSERT(pin != nullptr && pin->IsExec(), "ContinueThrough needs the name of one of the node's exec pins");
    // Still reports the error if execution continues past the assertion.
    if (pin == nullptr || !pin->IsExec())
    {
        ReportError(aResult, fmt::format("No exec pin named '{}'!", aExecPinName));
        return;
    }
    // The caller picks the status, so the same call can finish through a pin or continue through
    // it while the node stays in progress.
    aResult.myStatus = aStatus;
    aResult.myPin = pin->GetId();
}

void ScriptGraphNode::ReportError(NodeResult& aResult, std::string_view aMessage)
{
    myHasError = true;
    // E.g. "No exec pin named 'Out'! Node: Branch". Pin 0 means the error is not continued through
    // any exec output.
    myLastError = fmt::format("{} Node: {}", aMessage, GetDisplayName());
    aResult.myStatus = NodeResult::Status::Error;
    aResult.myPin = 0;
}

ScriptGraphPin& ScriptGraphNode::CreateDataPin(std::string_view aName, std::type_index aValueType,
                                               PinDirection aDirection, std::uint8_t aFlag)
{
    return AddPin(ScriptGraphPin(this, PinKind::Data, aDirection, aFlag, false, PinValue::CreateOfType(aValueType),
                                 std::string(aName)));
}

ScriptGraphPin& ScriptGraphNode::CreateExecPin(std::string_view aName, PinDirection aDirection, std::uint8_t aFlag)
{
    // Pure nodes are those without exec pins, so the flag set here is what separates them.
    VIMO_ASSERT(!HasFlag(FlagPure), "a pure node has no exec pins");
    ScriptGraphPin& pin =
        AddPin(ScriptGraphPin(this, PinKind::Exec, aDirection, aFlag, false, PinValue(), std::string(aName)));
    myHasExecPins = true;
    return pin;
}

std::optional<std::int32_t> ScriptGraphNode::CreateDynamicDataPin(std::string_view aName, std::type_index aValueType,
                                                                  PinDirection aDirection)
{
    // Inputs need flag 8 and outputs flag 16. The name checked is the requested one, before any
    // renaming by the add hook.
    const std::int32_t needed = aDirection == PinDirection::Input ? FlagDynamicDataInputs : FlagDynamicDataOutputs;
    if (!HasFlag(needed) || FindPinByName(aName) != nullptr)
        return std::nullopt;
    return AddPin(ScriptGraphPin(this, PinKind::Data, aDirection, 0, true, PinValue::CreateOfType(aValueType),
                                 std::string(aName)))
        .GetId();
}

std::optional<std::int32_t> ScriptGraphNode::CreateDynamicExecPin(std::string_view aName, PinDirection aDirection)
{
    const std::int32_t needed = aDirection == PinDirection::Input ? FlagDynamicExecInputs : FlagDynamicExecOutputs;
    if (!HasFlag(needed) || FindPinByName(aName) != nullptr)
        return std::nullopt;
    const std::int32_t id =
        AddPin(ScriptGraphPin(this, PinKind::Exec, aDirection, 0, true, PinValue(), std::string(aName))).GetId();
    myHasExecPins = true;
    return id;
}

ScriptGraphPin& ScriptGraphNode::AddPin(ScriptGraphPin&& aPin)
{
    VIMO_ASSERT(myPins.find(aPin.GetId()) == myPins.end(), "a pin id is taken once");
    VIMO_ASSERT(FindPinByName(aPin.GetName()) == nullptr, "pin names are unique within a node");
    const std::int32_t id = aPin.GetId();
    // The reference stays valid for the pin's lifetime because nodes of an unordered_map never
    // move, so both name tables may hold its address and the view of its name.
    ScriptGraphPin& stored = myPins.emplace(id, std::move(aPin)).first->second;
    myPinsByName.emplace(stored.GetName(), &stored);
    myNamedPins.push_back(NamedPin{stored.GetName(), &stored});
    if (stored.IsDynamic())
        OnDynamicPinAdded(stored);
    return stored;
}

ScriptGraphPin& ScriptGraphNode::GetPin(std::int32_t aPinId)
{
    // An unknown id throws std::out_of_range; FindPin returns null instead.
    return myPins.at(aPinId);
}

const ScriptGraphPin& ScriptGraphNode::GetPin(std::int32_t aPinId) const
{
    return myPins.at(aPinId);
}

ScriptGraphPin& ScriptGraphNode::GetPinByName(std::string_view aName)
{
    ScriptGraphPin* pin = FindPinByName(aName);
    if (pin == nullptr)
        throw std::out_of_range(fmt::format("node {} has no pin named '{}'", GetDisplayName(), aName));
    return *pin;
}

ScriptGraphPin* ScriptGraphNode::FindPin(std::int32_t aPinId)
{
    auto found = myPins.find(aPinId);
    return found != myPins.end() ? &found->second : nullptr;
}

ScriptGraphPin* ScriptGraphNode::FindPinInMap(std::string_view aName)
{
    auto found = myPinsByName.find(aName);
    return found != myPinsByName.end() ? found->second : nullptr;
}

std::vector<ScriptGraphPin*> ScriptGraphNode::GetPinsInOrder()
{
    std::vector<ScriptGraphPin*> pins;
    pins.reserve(myPins.size());
    // Table order is arbitrary, so the pins are sorted by id to recover creation order.
    for (auto& [id, pin] : myPins)
        pins.push_back(&pin);
    std::sort(pins.begin(), pins.end(),
              [](const ScriptGraphPin* a, const ScriptGraphPin* b) { return a->GetId() < b->GetId(); });
    return pins;
}

void ScriptGraphNode::AddWork(std::size_t aSteps)
{
    // A node that is not in a graph counts no work.
    if (myGraph != nullptr)
        myGraph->AddWork(aSteps);
}

ScriptGraphPin* ScriptGraphNode::ResolveLinkedPin(ScriptGraphPin& aPin)
{
    // Dereferences myGraph without a check; GetPinData calls this only once myGraph is known to be
    // non-null.
    return myGraph->ResolvePinData(aPin);
}

void ScriptGraphNode::MakeFinishedResult(NodeResult& aResult)
{
    aResult.myStatus = NodeResult::Status::Finished;
    aResult.myPin = 0;
}

const std::unordered_set<std::type_index>& ScriptGraphNode::GetSupportedSchemas() const
{
    // Built once on first call and shared by every node.
    static const std::unordered_set<std::type_index> schemas{std::type_index(typeid(ScriptGraphSchema))};
    return schemas;
}
