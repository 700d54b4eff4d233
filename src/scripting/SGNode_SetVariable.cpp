/*
 * Implements SET as an exec node. Evaluation copies the resolved input into the bound variable,
 * then mirrors the variable onto VAR-OUT before continuing.
 */
#include "scripting/SGNode_SetVariable.h"

#include <cstddef>

#include "scripting/ScriptGraphVariable.h"

SGNode_SetVariable::SGNode_SetVariable()
{
    AddFlags(FlagVariable);
    CreateExecPin("Input", PinDirection::Input, 0);
    CreateExecPin("Output", PinDirection::Output, 0);
    CreateDataPin("VAR-IN", typeid(std::nullptr_t), PinDirection::Input, 0);
    CreateDataPin("VAR-OUT", typeid(std::nullptr_t), PinDirection::Output, 0);
}

void SGNode_SetVariable::Evaluate(NodeResult& aResult)
{
    if (!CheckBound(aResult))
        return;
    PinValue& variable = GetVariable()->GetValue();
    // An unreadable or mistyped input leaves the variable as it was, without an error.
    if (const ScriptGraphPin* source = GetPinData(GetSetPinName()))
        source->GetValue().CopyValueTo(variable);
    // The output is written after the copy, so it shows the new value, or the old one when the
    // copy was refused.
    if (ScriptGraphPin* getPin = FindPinByName(GetGetPinName()))
        variable.CopyValueTo(getPin->GetValue());
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
