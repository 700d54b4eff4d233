/*
 * Reads a GameObject pointer from "Child Object" and writes the parent of its transform to "Parent
 * transform". A failed read and a null child both give the same error.
 */
#include "scripting/nodes/SGNode_GetParentTransform.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetParentTransform::SGNode_GetParentTransform()
{
    CreateDataPin("Child Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Parent transform", typeid(Transform*), PinDirection::Output);
}

void SGNode_GetParentTransform::Evaluate(NodeResult& aResult)
{
    GameObject* child = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Child Object", child) || child == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    // GetParent's result goes to the pin unchecked, so a null parent is passed along instead of
    // being reported. Only a failed write counts as an error.
    if (!WritePinValue("Parent transform", child->GetTransform().GetParent()))
        return ReportError(aResult, "Unable to access valid parent transform!");
    MakeFinishedResult(aResult);
}
