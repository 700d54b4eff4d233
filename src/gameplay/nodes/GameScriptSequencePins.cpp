/*
 * Creates the pins and performs the reads shared by the queue and start camera-sequence nodes.
 * CreateSequencePins adds two exec pins and five data pins to a node. The read helpers fill a
 * GameScriptSequenceRequest in two steps: ReadSequenceSpace sets the two flags, and
 * ReadSequenceObjects uses them to decide which transforms to read. Each helper reports its own
 * error and returns false on the first failed read.
 */
#include "gameplay/nodes/GameScriptSequencePins.h"

#include <string>
#include <typeinfo>

#include "scene/Transform.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptNodeObjects.h"

void CreateSequencePins(ScriptGraphNode& aNode)
{
    // Both exec pins are created with flag 1; the data pins are created without it.
    aNode.CreateExecPin("Input", PinDirection::Input, 1);
    aNode.CreateExecPin("Output", PinDirection::Output, 1);
    aNode.CreateDataPin("Sequence name", typeid(std::string), PinDirection::Input);
    aNode.CreateDataPin("Local space", typeid(bool), PinDirection::Input);
    aNode.CreateDataPin("Use look-at", typeid(bool), PinDirection::Input);
    aNode.CreateDataPin("Reference transform", typeid(Transform*), PinDirection::Input);
    aNode.CreateDataPin("Look-at transform", typeid(Transform*), PinDirection::Input);
}

// Must run before ReadSequenceObjects, whose reads depend on the two flags set here.
bool ReadSequenceSpace(ScriptGraphNode& aNode, NodeResult& aResult, GameScriptSequenceRequest& aRequest)
{
    if (!aNode.ReadPinValue("Local space", aRequest.myLocalSpace))
    {
        aNode.ReportError(aResult, "Cannot find world/local space input!");
        return false;
    }
    if (!aNode.ReadPinValue("Use look-at", aRequest.myUseLookAt))
    {
        aNode.ReportError(aResult, "Cannot find look-at settings input!");
        return false;
    }
    return true;
}

bool ReadSequenceObjects(ScriptGraphNode& aNode, NodeResult& aResult, GameScriptSequenceRequest& aRequest)
{
    Transform* transform = nullptr;
    // A transform pin is read only when its flag asks for it; otherwise its object stays null. A
    // transform read as null also leaves the object null without an error.
    if (aRequest.myLocalSpace)
    {
        if (!ScriptNodeObjects::ReadTransform(aNode, "Reference transform", transform))
        {
            aNode.ReportError(aResult, "Missing reference object transform!");
            return false;
        }
        aRequest.myReference = transform != nullptr ? transform->GetGameObject() : nullptr;
    }
    if (aRequest.myUseLookAt)
    {
        if (!ScriptNodeObjects::ReadTransform(aNode, "Look-at transform", transform))
        {
            aNode.ReportError(aResult, "Missing look-at object transform!");
            return false;
        }
        aRequest.myLookAt = transform != nullptr ? transform->GetGameObject() : nullptr;
    }
    return true;
}
