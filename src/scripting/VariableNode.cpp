/*
 * Binds a node to one graph variable by retyping its data pins and naming them "Get <name>" or
 * "Set <name>". Execute refuses to run the base node while no variable is bound.
 */
#include "scripting/VariableNode.h"

#include <fmt/format.h>

#include "foundation/Assert.h"
#include "scripting/ScriptGraphVariable.h"

void VariableNode::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    // When unbound, the error is already reported and the base Execute is skipped.
    if (!CheckBound(aResult))
        return;
    ScriptGraphNode::Execute(aResult, aInputPin, aResumed);
}

void VariableNode::SetVariable(ScriptGraphVariable* aVariable)
{
    VIMO_ASSERT(aVariable != nullptr, "a variable node is bound to a variable");
    myVariable = aVariable;
    // Creation order, so the last pin of each direction decides the kept names.
    for (ScriptGraphPin* pin : GetPinsInOrder())
    {
        if (!pin->IsData())
            continue;
        // The type is set before the rename; execution pins are left untouched.
        pin->SetValueType(aVariable->GetType());
        if (pin->IsOutput())
        {
            myGetPinName = fmt::format("Get {}", aVariable->GetName());
            RenamePin(pin->GetId(), myGetPinName);
        }
        else
        {
            mySetPinName = fmt::format("Set {}", aVariable->GetName());
            RenamePin(pin->GetId(), mySetPinName);
        }
    }
}

bool VariableNode::CheckBound(NodeResult& aResult)
{
    if (myVariable != nullptr)
        return true;
    // Reported into aResult, so the caller sees the failure in the node's result.
    ReportError(aResult, "Variable node is not bound to a variable!");
    return false;
}
