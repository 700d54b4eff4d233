/*
 * Moves a scene object's rigid body from a start point toward a target over Duration seconds, one
 * step per Tick call. Execute routes by entry pin: Abort stops the node, Begin reads the settings
 * into member state, and any other pin runs Tick. Tick interpolates between myStart and myTarget
 * by elapsed time, sets the body there and takes "While moving" until within Tolerance, then
 * "Arrived". A Begin during a move starts from the old target with mirrored elapsed time.
 */
#include "scripting/nodes/SGNode_MoveRigidbody.h"

#include <algorithm>
#include <typeinfo>

#include "physics/components/RigidDynamicComponent.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeDeltaTime.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_MoveRigidbody::SGNode_MoveRigidbody()
{
    CreateExecPin("Begin", PinDirection::Input);
    CreateExecPin("Tick", PinDirection::Input);
    CreateExecPin("Abort", PinDirection::Input);
    CreateExecPin("On begin", PinDirection::Output);
    CreateExecPin("While moving", PinDirection::Output);
    CreateExecPin("Arrived", PinDirection::Output);
    CreateExecPin("When inactive", PinDirection::Output);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("To", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Absolute", typeid(bool), PinDirection::Input);
    CreateDataPin("Duration", typeid(float), PinDirection::Input);
    CreateDataPin("Tolerance", typeid(float), PinDirection::Input);
    CreateDataPin("Inactive after arrival", typeid(bool), PinDirection::Input);
    CreateDataPin("Current", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

SGNode_MoveRigidbody::~SGNode_MoveRigidbody() = default;

void SGNode_MoveRigidbody::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    NodeResult ignored;
    // The base Execute still runs, but its result goes into a throwaway so only the routing below
    // fills aResult.
    ScriptGraphNode::Execute(ignored, aInputPin, aResumed);
    const ScriptGraphPin* entry = FindPin(aInputPin);
    // A pin id that is not found gives an empty name, which matches neither Abort nor Begin and so
    // runs a tick.
    const std::string_view name = entry != nullptr ? std::string_view(entry->GetName()) : std::string_view();
    if (name == "Abort")
    {
        // The body keeps its moving state (and its platform sounds) as it was.
        myActive = false;
        myMoving = false;
        return ContinueThrough(aResult, "When inactive", NodeResult::Status::Finished);
    }
    if (name == "Begin")
        return Begin(aResult);
    Tick(aResult);
}

void SGNode_MoveRigidbody::Evaluate(NodeResult& aResult)
{
    // The work is in Execute, which knows the entry pin.
    aResult.myStatus = NodeResult::Status::Error;
    aResult.myPin = -1;
}

RigidDynamicComponent* SGNode_MoveRigidbody::LiveBody() const
{
    GameObject* object = ScriptNodeObjects::Live(*this, myObject);
    return object != nullptr ? object->GetComponent<RigidDynamicComponent>() : nullptr;
}

void SGNode_MoveRigidbody::Begin(NodeResult& aResult)
{
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    RigidDynamicComponent* body = object->GetComponent<RigidDynamicComponent>();
    myObject = body != nullptr ? object : nullptr;
    if (body == nullptr)
        return ReportError(aResult, "Unable to access viable rigidbody component!");
    // Duration is read before the mirroring below, so elapsed time is mirrored against the new
    // duration; myStart must also take the old target before To overwrites myTarget.
    if (!ReadPinValue("Duration", myDuration))
        return ReportError(aResult, "Move node failed to read duration settings!");
    // A move under way goes on from its target; with the elapsed time mirrored below, a body
    // sent back to where it came from reverses where it stands.
    myStart = myMoving ? myTarget : object->GetTransform().GetPosition();
    if (!ReadPinValue("To", myTarget))
        return ReportError(aResult, "Move node failed to read destination vector!");
    // Example: a 2 s move from P to Q with 0.5 s elapsed sits a quarter of the way; a Begin with
    // absolute To = P and Duration 2 gets myStart Q and elapsed 1.5, so t starts at 0.75, the same
    // spot.
    myElapsed = myMoving ? myDuration - myElapsed : 0.0f;
    myActive = true;
    myMoving = true;
    if (!WritePinValue("Current", object->GetTransform().GetPosition()))
        return ReportError(aResult, "Move node failed to set output data!");
    if (!ReadPinValue("Tolerance", myTolerance))
        return ReportError(aResult, "Move node failed to read tolerance settings!");
    bool absolute = false;
    if (!ReadPinValue("Absolute", absolute))
        return ReportError(aResult, "Move node failed to read destination settings!");
    // A relative To is an offset from myStart: from (10, 0, 0), To (0, 100, 0) targets (10, 100,
    // 0); during a move the offset is from the old target.
    if (!absolute)
        myTarget = myStart + myTarget;
    body->SetMoving(true);
    ContinueThrough(aResult, "On begin", NodeResult::Status::Finished);
}

void SGNode_MoveRigidbody::Tick(NodeResult& aResult)
{
    const float dt = ScriptNodeDeltaTime();
    CommonUtilities::Vector3<float> point = myTarget;
    // With a Duration of zero, negative or NaN the point is the target itself, so an active node
    // with a live body arrives on this tick.
    if (myDuration > 0.0f)
    {
        // std::min keeps its first argument when a comparison with NaN fails, so a NaN goes first there
        // and std::max then turns it into 0.
        const float t = std::max(0.0f, std::min((dt + myElapsed) / myDuration, 1.0f));
        // Example: Duration 2, elapsed 0.5 and dt 0.5 give t = 0.5, the midpoint of myStart and
        // myTarget.
        point = myStart + (myTarget - myStart) * t;
    }
    // Current is written before the active check, so an inactive node still reports the point on
    // every tick.
    if (!WritePinValue("Current", point))
        return ReportError(aResult, "Move node failed to set output data!");
    if (!myActive)
        return ContinueThrough(aResult, "When inactive", NodeResult::Status::Finished);
    RigidDynamicComponent* body = LiveBody();
    if (body == nullptr)
    {
        myActive = false;
        return ContinueThrough(aResult, "When inactive", NodeResult::Status::Finished);
    }
    const CommonUtilities::Vector3<float> offset = point - myTarget;
    // Squared lengths avoid a square root: a Tolerance of 5 compares against 25.
    if (offset.LengthSqr() > myTolerance * myTolerance)
    {
        body->SetPosition(point);
        // Elapsed grows only after a step short of the target, matching the dt + myElapsed used
        // for t.
        myElapsed += dt;
        return ContinueThrough(aResult, "While moving", NodeResult::Status::Finished);
    }
    body->SetPosition(point);
    bool inactiveAfter = false;
    if (!ReadPinValue("Inactive after arrival", inactiveAfter))
        return ReportError(aResult, "Move node failed to read deactivation settings!");
    myMoving = false;
    // With "Inactive after arrival" set, later ticks go through When inactive.
    myActive = !inactiveAfter;
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    // Start and target collapse to the object's current position, so while the node stays active
    // each later tick lands on that point and takes Arrived again.
    myStart = myTarget = object->GetTransform().GetPosition();
    myElapsed = 0.0f;
    body->SetMoving(false);
    ContinueThrough(aResult, "Arrived", NodeResult::Status::Finished);
}
