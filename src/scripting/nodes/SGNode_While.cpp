/*
 * Reads "Condition" on each evaluation. True continues through "Loop Body" with status InProgress;
 * false continues through "Completed" with Finished.
 */
#include "scripting/nodes/SGNode_While.h"

#include <typeinfo>

SGNode_While::SGNode_While()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Loop Body", PinDirection::Output);
    CreateExecPin("Completed", PinDirection::Output);
    CreateDataPin("Condition", typeid(bool), PinDirection::Input);
}

void SGNode_While::Evaluate(NodeResult& aResult)
{
    bool condition = false;
    if (!ReadPinValue("Condition", condition))
        return ReportError(aResult, "While node could not read condition!");
    // A condition that is false at the first read skips the body entirely.
    if (condition)
        ContinueThrough(aResult, "Loop Body", NodeResult::Status::InProgress);
    else
        ContinueThrough(aResult, "Completed", NodeResult::Status::Finished);
}
