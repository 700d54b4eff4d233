/*
 * Implements GET: a pure variable node with one output pin. Evaluating it copies the bound
 * variable's current value onto that pin and finishes.
 */
#include "scripting/SGNode_GetVariable.h"

#include <cstddef>

#include "scripting/ScriptGraphVariable.h"

SGNode_GetVariable::SGNode_GetVariable()
{
    AddFlags(FlagVariable | FlagPure);
    CreateDataPin("VAR-OUT", typeid(std::nullptr_t), PinDirection::Output, 0);
}

void SGNode_GetVariable::Evaluate(NodeResult& aResult)
{
    // Pure nodes are evaluated directly, past Execute's check.
    if (!CheckBound(aResult))
        return;
    if (ScriptGraphPin* getPin = FindPinByName(GetGetPinName()))
        GetVariable()->GetValue().CopyValueTo(getPin->GetValue());
    MakeFinishedResult(aResult);
}
