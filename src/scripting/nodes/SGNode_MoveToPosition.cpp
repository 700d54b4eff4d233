/*
 * Interpolates a point from a From position toward To over Duration seconds and writes it to
 * Current on each tick, without moving any object. Begin restarts the elapsed time, marks the node
 * active and captures From; every other entry runs Tick, which rereads the target and settings,
 * takes "While moving" until the point is within Tolerance, then takes "Arrived".
 */
#include "scripting/nodes/SGNode_MoveToPosition.h"

#include <algorithm>
#include <typeinfo>

#include "scripting/nodes/ScriptNodeDeltaTime.h"

SGNode_MoveToPosition::SGNode_MoveToPosition()
{
    CreateExecPin("Begin", PinDirection::Input);
    CreateExecPin("Tick", PinDirection::Input);
    CreateExecPin("On begin", PinDirection::Output);
    CreateExecPin("While moving", PinDirection::Output);
    CreateExecPin("Arrived", PinDirection::Output);
    CreateExecPin("When inactive", PinDirection::Output);
    CreateDataPin("From", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("To", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Absolute", typeid(bool), PinDirection::Input);
    CreateDataPin("Duration", typeid(float), PinDirection::Input);
    CreateDataPin("Tolerance", typeid(float), PinDirection::Input);
    CreateDataPin("Inactive after arrival", typeid(bool), PinDirection::Input);
    CreateDataPin("Current", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

SGNode_MoveToPosition::~SGNode_MoveToPosition() = default;

void SGNode_MoveToPosition::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    NodeResult ignored;
    // The base Execute still runs, but its result goes into a throwaway so only this node's
    // routing fills aResult.
    ScriptGraphNode::Execute(ignored, aInputPin, aResumed);
    const ScriptGraphPin* entry = FindPin(aInputPin);
    // A pin id that is not found also runs a tick.
    if (entry == nullptr || entry->GetName() != "Begin")
        return Tick(aResult);
    // A Begin during a move restarts from zero elapsed; elapsed and active are set even if reading
    // From then fails.
    myElapsed = 0.0f;
    myActive = true;
    if (!ReadPinValue("From", myStart))
        return ReportError(aResult, "Move to pos node failed to set start position!");
    if (!WritePinValue("Current", myStart))
        return ReportError(aResult, "Move to pos node failed to set output data!");
    ContinueThrough(aResult, "On begin", NodeResult::Status::Finished);
}

void SGNode_MoveToPosition::Evaluate(NodeResult& aResult)
{
    // The work is in Execute, which knows the entry pin.
    aResult.myStatus = NodeResult::Status::Error;
    aResult.myPin = -1;
}

void SGNode_MoveToPosition::Tick(NodeResult& aResult)
{
    // Every setting is read on each tick, so a graph may change them during a move.
    CommonUtilities::Vector3<float> target;
    if (!ReadPinValue("To", target))
        return ReportError(aResult, "Move to pos node failed to read destination vector!");
    float duration = 0.0f;
    if (!ReadPinValue("Duration", duration))
        return ReportError(aResult, "Move to pos node failed to read duration settings!");
    float tolerance = 0.0f;
    if (!ReadPinValue("Tolerance", tolerance))
        return ReportError(aResult, "Move to pos node failed to read tolerance settings!");
    bool absolute = false;
    if (!ReadPinValue("Absolute", absolute))
        return ReportError(aResult, "Move to pos node failed to read destination settings!");
    // A relative To is an offset from the From captured at Begin, not a freshly read From.
    if (!absolute)
        target = myStart + target;
    const float dt = ScriptNodeDeltaTime();
    // std::min keeps its first argument when a comparison with NaN fails, so the NaN of 0 / 0 goes
    // first there and std::max then turns it into 0.
    const float t = std::max(0.0f, std::min((dt + myElapsed) / duration, 1.0f));
    // Example: Duration 2, elapsed 0.5 and dt 0.5 give t = 0.5; a zero Duration with dt + elapsed
    // above 0 gives infinity, clamped to 1, and a negative Duration gives t = 0.
    const CommonUtilities::Vector3<float> point = myStart + (target - myStart) * t;
    if (!WritePinValue("Current", point))
        return ReportError(aResult, "Move to pos node failed to set output data!");
    // An inactive node still writes Current before taking When inactive.
    if (!myActive)
        return ContinueThrough(aResult, "When inactive", NodeResult::Status::Finished);
    if ((point - target).LengthSqr() > tolerance * tolerance)
    {
        // Elapsed grows only on steps short of the target.
        myElapsed += dt;
        return ContinueThrough(aResult, "While moving", NodeResult::Status::Finished);
    }
    bool inactiveAfter = false;
    if (!ReadPinValue("Inactive after arrival", inactiveAfter))
        return ReportError(aResult, "Move to pos node failed to read deactivation settings!");
    // Arrival leaves myStart and elapsed as they are, so an active node whose point stays within
    // Tolerance takes Arrived again on later ticks.
    myActive = !inactiveAfter;
    ContinueThrough(aResult, "Arrived", NodeResult::Status::Finished);
}
