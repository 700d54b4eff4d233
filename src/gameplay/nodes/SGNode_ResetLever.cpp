/*
 * A script-graph node that takes a GameObject on its "Lever" data pin, clears its LeverComponent
 * toggle, makes it interactable again, then calls ResetTransform on its ResetComponent. Each
 * failed check reports an error and returns without firing "Output"; only a full pass continues
 * through it with a Finished status.
 */
#include "gameplay/nodes/SGNode_ResetLever.h"

#include <typeinfo>

#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/player/ResetComponent.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_ResetLever::SGNode_ResetLever()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Lever", typeid(GameObject*), PinDirection::Input);
}

void SGNode_ResetLever::Evaluate(NodeResult& aResult)
{
    GameObject* object = nullptr;
    // A failed read and a read that yields a null object produce the same error.
    if (!ScriptNodeObjects::ReadObject(*this, "Lever", object) || object == nullptr)
        return ReportError(aResult, "Unable to access valid object!");
    auto* lever = object->GetComponent<LeverComponent>();
    if (lever == nullptr)
        return ReportError(aResult, "Object is not a lever!");
    lever->SetToggleState(false);
    lever->SetInteractable(true);
    // The flags stay reset even when the object cannot be put back.
    auto* reset = object->GetComponent<ResetComponent>();
    if (reset == nullptr)
        return ReportError(aResult, "Object was not resettable!");
    reset->ResetTransform();
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
