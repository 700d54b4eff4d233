/*
 * Exec node that sets an object's position from its Position input and writes the transform's
 * resulting position to New Position before continuing through Output.
 */
#include "scripting/nodes/SGNode_SetPosition.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_SetPosition::SGNode_SetPosition()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Position", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("New Position", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_SetPosition::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    // A failed object read and a null object share one error, and both stop before Position is
    // read.
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    CommonUtilities::Vector3<float> position;
    if (!ReadPinValue("Position", position))
        return ReportError(aResult, "Unable to set position!");
    object->GetTransform().SetPosition(position);
    // New Position is read back from the transform rather than copied from the input.
    if (!WritePinValue("New Position", object->GetTransform().GetPosition()))
        return ReportError(aResult, "Unable to find new position!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
