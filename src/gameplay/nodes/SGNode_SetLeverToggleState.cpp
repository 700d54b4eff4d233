/*
 * A script-graph node that sets the toggle state of the lever on its "Lever" pin from "Set state"
 * and writes the lever's state to "Get toggle state" before firing "Output". The bool is read
 * before the object, and any failure reports an error and ends the evaluation.
 */
#include "gameplay/nodes/SGNode_SetLeverToggleState.h"

#include <typeinfo>

#include "gameplay/interactables/LeverComponent.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_SetLeverToggleState::SGNode_SetLeverToggleState()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Lever", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Set state", typeid(bool), PinDirection::Input);
    CreateDataPin("Get toggle state", typeid(bool), PinDirection::Output);
}

void SGNode_SetLeverToggleState::Evaluate(NodeResult& aResult)
{
    bool toggle = false;
    if (!ReadPinValue("Set state", toggle))
        return ReportError(aResult, "Unable to find toggle state settings!");
    GameObject* object = nullptr;
    auto* lever = ScriptNodeObjects::ReadComponent<LeverComponent>(*this, "Lever", object);
    if (lever == nullptr)
        return ReportError(aResult, object == nullptr ? "Unable to access object!" : "Object is not a lever!");
    // The handle turns toward the new state by itself; no pull is raised.
    lever->SetToggleState(toggle);
    // The output is read back from the lever after the set, so it reports what the lever holds
    // rather than echoing the requested value.
    if (!WritePinValue("Get toggle state", lever->GetToggleState()))
        return ReportError(aResult, "Unable to find current toggle state!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
