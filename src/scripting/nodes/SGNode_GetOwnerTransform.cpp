/*
 * Puts a pointer to the owner's transform on the "Transform" pin, so later nodes reach that
 * transform itself rather than a value copy.
 */
#include "scripting/nodes/SGNode_GetOwnerTransform.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetOwnerTransform::SGNode_GetOwnerTransform()
{
    CreateDataPin("Transform", typeid(Transform*), PinDirection::Output);
}

void SGNode_GetOwnerTransform::Evaluate(NodeResult& aResult)
{
    GameObject* owner = ScriptNodeObjects::Owner(*this);
    if (owner == nullptr)
        return ReportError(aResult, "Unable to access valid owner object!");
    // The pin holds the address of the transform that GetTransform refers to, not a copied
    // Transform.
    if (!WritePinValue("Transform", &owner->GetTransform()))
        return ReportError(aResult, "Unable to access valid transform!");
    MakeFinishedResult(aResult);
}
