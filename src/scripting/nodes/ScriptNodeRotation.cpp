/*
 * Shared by the rotation getter nodes. One call creates their four output pins, and the other
 * converts an object's rotation matrix to Euler angles and writes them to those pins.
 */
#include "scripting/nodes/ScriptNodeRotation.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/RotationMatrixToEuler.h"

namespace ScriptNodeRotation
{
void WriteRotation(ScriptGraphNode& aNode, const GameObject& aObject, NodeResult& aResult)
{
    const CommonUtilities::Vector3<float> angles = RotationMatrixToEuler(aObject.GetTransform().GetRotation());
    // Only the "Rotation" write is checked. If it fails, ReportError ends the node and the three
    // angle pins are left unwritten.
    if (!aNode.WritePinValue("Rotation", angles))
        return aNode.ReportError(aResult, "Unable to find orientation!");
    aNode.WritePinValue("Forward", angles.x);
    aNode.WritePinValue("Up", angles.y);
    aNode.WritePinValue("Right", angles.z);
    ScriptGraphNode::MakeFinishedResult(aResult);
}

void CreateRotationPins(ScriptGraphNode& aNode)
{
    aNode.CreateDataPin("Rotation", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
    aNode.CreateDataPin("Forward", typeid(float), PinDirection::Output);
    aNode.CreateDataPin("Up", typeid(float), PinDirection::Output);
    aNode.CreateDataPin("Right", typeid(float), PinDirection::Output);
}
} // namespace ScriptNodeRotation
