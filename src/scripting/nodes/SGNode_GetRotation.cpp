/*
 * Takes an object from the "Object" input and outputs its rotation through the shared rotation
 * helper, which creates the output pins and writes them.
 */
#include "scripting/nodes/SGNode_GetRotation.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"
#include "scripting/nodes/ScriptNodeRotation.h"

SGNode_GetRotation::SGNode_GetRotation()
{
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    ScriptNodeRotation::CreateRotationPins(*this);
}

void SGNode_GetRotation::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    // No finished result is made here; aResult is filled directly only on the error path and is
    // otherwise left to WriteRotation.
    ScriptNodeRotation::WriteRotation(*this, *object, aResult);
}
