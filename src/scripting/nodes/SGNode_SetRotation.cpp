/*
 * Exec node that sets an object's rotation from Euler angles and writes to New Rotation the angles
 * recovered from the transform's resulting rotation matrix.
 */
#include "scripting/nodes/SGNode_SetRotation.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/RotationMatrixToEuler.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_SetRotation::SGNode_SetRotation()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Rotation", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("New Rotation", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_SetRotation::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    // Object is read and checked before Rotation, so when both are bad the object error is the one
    // reported.
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    CommonUtilities::Vector3<float> angles;
    if (!ReadPinValue("Rotation", angles))
        return ReportError(aResult, "Unable to set rotation!");
    object->GetTransform().SetRotation(angles);
    // New Rotation is recomputed from the stored rotation through RotationMatrixToEuler rather
    // than copied from the input.
    if (!WritePinValue("New Rotation", RotationMatrixToEuler(object->GetTransform().GetRotation())))
        return ReportError(aResult, "Unable to find new rotation!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
