/*
 * Writes the owner's transform position to the "Position" pin as a float 3-vector.
 */
#include "scripting/nodes/SGNode_GetOwnerPosition.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetOwnerPosition::SGNode_GetOwnerPosition()
{
    CreateDataPin("Position", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_GetOwnerPosition::Evaluate(NodeResult& aResult)
{
    GameObject* owner = ScriptNodeObjects::Owner(*this);
    // A null owner is reported before the transform is touched, so GetTransform is only called on
    // an existing object.
    if (owner == nullptr)
        return ReportError(aResult, "Unable to access valid owner object!");
    if (!WritePinValue("Position", owner->GetTransform().GetPosition()))
        return ReportError(aResult, "Unable to find position!");
    MakeFinishedResult(aResult);
}
