/*
 * Implements the flow node that reads an object from "Object", calls its Destroy and continues
 * through "Done".
 */
#include "scripting/nodes/SGNode_DestroyObject.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_DestroyObject::SGNode_DestroyObject()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateExecPin("Done", PinDirection::Output);
}

void SGNode_DestroyObject::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    // A null object is reported as an error rather than skipped, and "Done" does not fire.
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to find game object");
    object->Destroy();
    ContinueThrough(aResult, "Done", NodeResult::Status::Finished);
}
