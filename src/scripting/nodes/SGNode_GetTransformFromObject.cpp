/*
 * Reads an object from the "Object" pin and outputs a pointer to its transform, not a copy. A
 * failed read and a null object share one error message.
 */
#include "scripting/nodes/SGNode_GetTransformFromObject.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetTransformFromObject::SGNode_GetTransformFromObject()
{
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Transform", typeid(Transform*), PinDirection::Output);
}

void SGNode_GetTransformFromObject::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    // The address taken is that of the transform GetTransform refers to. Nodes reading this pin
    // therefore act on the object's own transform.
    if (!WritePinValue("Transform", &object->GetTransform()))
        return ReportError(aResult, "Unable to find transform!");
    MakeFinishedResult(aResult);
}
