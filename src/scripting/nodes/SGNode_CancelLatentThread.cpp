/*
 * Implements a flow node that cancels latent graph work for the handle on its fixed "Handle" pin
 * and for each handle pin the user adds. OnDynamicPinAdded and OnDynamicPinRemoved keep the ids of
 * the added pins in myDynamicInputs. Evaluate walks those ids and hands each pin's data to
 * CancelFrom, which asks the owning graph to cancel.
 */
#include "scripting/nodes/SGNode_CancelLatentThread.h"

#include <typeinfo>

#include <fmt/format.h>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphLatentHandle.h"

SGNode_CancelLatentThread::SGNode_CancelLatentThread()
{
    AddFlags(FlagDynamicDataInputs);
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Input);
}

// Returns false only when no handle value can be read. A missing graph still counts as success.
bool SGNode_CancelLatentThread::CancelFrom(ScriptGraphPin* aSource)
{
    const ScriptGraphLatentHandle* handle =
        aSource != nullptr ? aSource->GetValue().Get<ScriptGraphLatentHandle>() : nullptr;
    if (handle == nullptr)
        return false;
    if (GetGraph() != nullptr)
        GetGraph()->CancelLatent(handle->myHandle);
    return true;
}

void SGNode_CancelLatentThread::Evaluate(NodeResult& aResult)
{
    // Every readable handle is cancelled, even after another read failed.
    bool allRead = CancelFrom(GetPinData("Handle"));
    for (const std::int32_t pinId : myDynamicInputs)
    {
        ScriptGraphPin* pin = FindPin(pinId);
        const bool read = pin != nullptr && CancelFrom(GetPinData(pin->GetName()));
        allRead = allRead && read;
    }
    if (!allRead)
        return ReportError(aResult, "Could not find latent thread handle!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

void SGNode_CancelLatentThread::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    myDynamicInputs.insert(aPin.GetId());
    // Names the pin after its id, so id 7 becomes "Pin 7"; Evaluate later finds the pin's data by
    // this name.
    RenamePin(aPin.GetId(), fmt::format("Pin {}", aPin.GetId()));
    // Only an untyped pin gets the handle type, and a type already set is kept.
    if (aPin.GetValue().IsNull())
        aPin.SetValueType(typeid(ScriptGraphLatentHandle));
}

void SGNode_CancelLatentThread::OnDynamicPinRemoved(ScriptGraphPin& aPin)
{
    myDynamicInputs.erase(aPin.GetId());
}
