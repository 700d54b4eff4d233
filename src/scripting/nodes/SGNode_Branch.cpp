/*
 * Implements the flow node that reads "Condition" and continues through the "True" or the "False"
 * exec pin.
 */
#include "scripting/nodes/SGNode_Branch.h"

#include <typeinfo>

SGNode_Branch::SGNode_Branch()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("True", PinDirection::Output);
    CreateExecPin("False", PinDirection::Output);
    CreateDataPin("Condition", typeid(bool), PinDirection::Input);
}

void SGNode_Branch::Evaluate(NodeResult& aResult)
{
    bool condition = false;
    // When the condition can't be read, neither path is taken and an error is reported instead.
    if (!ReadPinValue("Condition", condition))
        return ReportError(aResult, "Branch node could not read condition!");
    ContinueThrough(aResult, condition ? "True" : "False", NodeResult::Status::Finished);
}
