/*
 * A script-graph node that sets whether a lever object can be interacted with. It reads the flag
 * and the object from its input pins, applies the flag to the object's LeverComponent, echoes the
 * flag on an output pin and then continues through its Output exec pin.
 */
#include "gameplay/SGNode_SetLeverState.h"

#include <typeinfo>

#include "gameplay/LeverComponent.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

// Evaluate reads and writes the pins by these exact names, so renaming a pin here needs the same
// change there.
SGNode_SetLeverState::SGNode_SetLeverState()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Lever", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Interactable?", typeid(bool), PinDirection::Input);
    CreateDataPin("Current state", typeid(bool), PinDirection::Output);
}

// Each failed check reports an error and returns before ContinueThrough, so Output never fires on
// failure. The flag is checked before the object, and the lever has already changed by the time
// the output pin is written.
void SGNode_SetLeverState::Evaluate(NodeResult& aResult)
{
    bool interactable = false;
    if (!ReadPinValue("Interactable?", interactable))
        return ReportError(aResult, "Unable to find interactability settings!");
    GameObject* object = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Lever", object) || object == nullptr)
        return ReportError(aResult, "Unable to access object!");
    auto* lever = object->GetComponent<LeverComponent>();
    if (lever == nullptr)
        return ReportError(aResult, "Object is not a lever!");
    lever->SetInteractable(interactable);
    // The output holds the value that was requested, not one read back from the lever.
    if (!WritePinValue("Current state", interactable))
        return ReportError(aResult, "Unable to find current interactability state!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
