/*
 * Exec node with two entries: Set Global writes the matrix input as the object's global matrix,
 * and Set Local writes it as the local one. In both cases it then outputs both resulting matrices
 * and continues through Output. Evaluate only reports an error, because the work needs the entry
 * pin that Execute receives.
 */
#include "scripting/nodes/SGNode_SetTransformMatrix.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_SetTransformMatrix::SGNode_SetTransformMatrix()
{
    CreateExecPin("Set Global", PinDirection::Input);
    CreateExecPin("Set Local", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Matrix", typeid(CommonUtilities::Matrix4x4<float>), PinDirection::Input);
    CreateDataPin("Get Global", typeid(CommonUtilities::Matrix4x4<float>), PinDirection::Output);
    CreateDataPin("Get Local", typeid(CommonUtilities::Matrix4x4<float>), PinDirection::Output);
}

void SGNode_SetTransformMatrix::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    NodeResult ignored;
    // The base Execute runs with a throwaway result, and this override decides the outcome itself.
    ScriptGraphNode::Execute(ignored, aInputPin, aResumed);
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Object", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    CommonUtilities::Matrix4x4<float> matrix;
    if (!ReadPinValue("Matrix", matrix))
        return ReportError(aResult, "Unable to set transform matrix!");
    Transform& transform = object->GetTransform();
    // The entry is matched by pin name. An id that finds no pin, or any other name, sets nothing
    // but still writes both outputs.
    const ScriptGraphPin* entry = FindPin(aInputPin);
    if (entry != nullptr && entry->GetName() == "Set Global")
        transform.SetGlobalMatrix(matrix);
    else if (entry != nullptr && entry->GetName() == "Set Local")
        transform.SetLocalMatrix(matrix);
    // Both outputs are read from the transform after the set, so each one reflects the change made
    // through the other.
    if (!WritePinValue("Get Global", transform.GetGlobalMatrix()))
        return ReportError(aResult, "Unable to get changed global transform!");
    if (!WritePinValue("Get Local", transform.GetLocalMatrix()))
        return ReportError(aResult, "Unable to get changed local transform!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

void SGNode_SetTransformMatrix::Evaluate(NodeResult& aResult)
{
    // The work is in Execute, which knows the entry pin.
    aResult.myStatus = NodeResult::Status::Error;
    aResult.myPin = -1;
}
