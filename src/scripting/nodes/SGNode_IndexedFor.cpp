/*
 * Runs a counted loop as a flow-control node. Execute resets the counter only on a fresh entry,
 * not a resumed one. Each Evaluate publishes the counter, then either fires "Loop Body" while
 * still in progress, or fires "Completed" as finished once the counter passes "Last Index".
 */
#include "scripting/nodes/SGNode_IndexedFor.h"

#include <typeinfo>

SGNode_IndexedFor::SGNode_IndexedFor()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Loop Body", PinDirection::Output);
    CreateDataPin("Current Index", typeid(std::int32_t), PinDirection::Output);
    CreateExecPin("Completed", PinDirection::Output);
    CreateDataPin("First Index", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Last Index", typeid(std::int32_t), PinDirection::Input);
}

void SGNode_IndexedFor::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    // On a fresh entry the counter restarts at "First Index". On a resume it is kept, so the loop
    // continues where it stopped.
    if (!aResumed && !ReadPinValue("First Index", myCurrentIndex))
        return ReportError(aResult, "Could not reset current index!");
    ScriptGraphFlowControlNode::Execute(aResult, aInputPin, aResumed);
}

void SGNode_IndexedFor::Evaluate(NodeResult& aResult)
{
    if (!WritePinValue("Current Index", myCurrentIndex))
        return ReportError(aResult, "Could not set index out data!");
    std::int32_t firstIndex = 0;
    if (!ReadPinValue("First Index", firstIndex))
        return ReportError(aResult, "Could not get index data for first index!");
    std::int32_t lastIndex = 0;
    if (!ReadPinValue("Last Index", lastIndex))
        return ReportError(aResult, "Could not get index data for last index!");
    // For First 0 and Last 2, the passes publish 0, 1 and 2 and run the body each time. The next
    // pass publishes 3, sees 3 > 2 and completes. With First 5 and Last 2, the first pass
    // completes without running the body.
    if (myCurrentIndex > lastIndex)
    {
        myCurrentIndex = 0;
        return ContinueThrough(aResult, "Completed", NodeResult::Status::Finished);
    }
    ++myCurrentIndex;
    ContinueThrough(aResult, "Loop Body", NodeResult::Status::InProgress);
}
