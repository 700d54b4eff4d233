/*
 * Puts the script graph's owner object on the "Owner" output pin. A null owner or a rejected write
 * ends in an error instead of a finished result.
 */
#include "scripting/nodes/SGNode_GetOwnerObject.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetOwnerObject::SGNode_GetOwnerObject()
{
    CreateDataPin("Owner", typeid(GameObject*), PinDirection::Output);
}

void SGNode_GetOwnerObject::Evaluate(NodeResult& aResult)
{
    GameObject* owner = ScriptNodeObjects::Owner(*this);
    if (owner == nullptr || !WritePinValue("Owner", owner))
        return ReportError(aResult, "Unable to access valid owner object!");
    MakeFinishedResult(aResult);
}
