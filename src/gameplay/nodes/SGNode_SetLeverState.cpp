/*
 * A script-graph node that sets whether the lever on its "Lever" pin can be interacted with,
 * taking the bool from "Interactable?", and writes that same bool to "Current state" before firing
 * "Output". The bool is read first, so a missing setting fails before the object is looked at.
 */
#include "gameplay/nodes/SGNode_SetLeverState.h"

#include <typeinfo>

#include "gameplay/interactables/LeverComponent.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_SetLeverState::SGNode_SetLeverState()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Lever", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Interactable?", typeid(bool), PinDirection::Input);
    CreateDataPin("Current state", typeid(bool), PinDirection::Output);
}

void SGNode_SetLeverState::Evaluate(NodeResult& aResult)
{
    bool interactable = false;
    if (!ReadPinValue("Interactable?", interactable))
        return ReportError(aResult, "Unable to find interactability settings!");
    GameObject* object = nullptr;
    auto* lever = ScriptNodeObjects::ReadComponent<LeverComponent>(*this, "Lever", object);
    if (lever == nullptr)
        return ReportError(aResult, object == nullptr ? "Unable to access object!" : "Object is not a lever!");
    lever->SetInteractable(interactable);
    if (!WritePinValue("Current state", interactable))
        return ReportError(aResult, "Unable to find current interactability state!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
