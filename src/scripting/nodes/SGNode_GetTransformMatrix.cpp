/*
 * Reads an object and writes two 4x4 float matrices from its transform: the global one to "Global"
 * and the local one to "Local". Each write is checked separately, so each failing step has its own
 * error message.
 */
#include "scripting/nodes/SGNode_GetTransformMatrix.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetTransformMatrix::SGNode_GetTransformMatrix()
{
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Global", typeid(CommonUtilities::Matrix4x4<float>), PinDirection::Output);
    CreateDataPin("Local", typeid(CommonUtilities::Matrix4x4<float>), PinDirection::Output);
}

void SGNode_GetTransformMatrix::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    if (!WritePinValue("Global", object->GetTransform().GetGlobalMatrix()))
        return ReportError(aResult, "Unable to find global matrix!");
    // Global is written first. If this Local write fails, the "Global" pin already holds the new
    // matrix even though the result is an error.
    if (!WritePinValue("Local", object->GetTransform().GetLocalMatrix()))
        return ReportError(aResult, "Unable to find local matrix!");
    MakeFinishedResult(aResult);
}
