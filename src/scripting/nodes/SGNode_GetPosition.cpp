/*
 * Reads an object from the "Object" pin and outputs the position of its transform. A failed read
 * and a null pointer produce the same error, so the message does not tell the two cases apart.
 */
#include "scripting/nodes/SGNode_GetPosition.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetPosition::SGNode_GetPosition()
{
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Position", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_GetPosition::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    if (!WritePinValue("Position", object->GetTransform().GetPosition()))
        return ReportError(aResult, "Unable to find position!");
    MakeFinishedResult(aResult);
}
