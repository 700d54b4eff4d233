/*
 * A script-graph node that reads a GameObject from its "Object" pin, calls ResetTransform on its
 * ResetComponent and fires "Output" as Finished; a failed read, a null object or a missing
 * ResetComponent each report an error and stop the flow there.
 */
#include "gameplay/nodes/SGNode_ResetObjectTransform.h"

#include <typeinfo>

#include "gameplay/player/ResetComponent.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_ResetObjectTransform::SGNode_ResetObjectTransform()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
}

void SGNode_ResetObjectTransform::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    auto* reset = object->GetComponent<ResetComponent>();
    if (reset == nullptr)
        return ReportError(aResult, "Object was not resettable!");
    reset->ResetTransform();
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
