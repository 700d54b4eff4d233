/*
 * Event node for "TriggerInteraction": publishes the event's boolean "Interact" argument on
 * "Interaction Triggered" and continues through "Output". A missing argument, or one not holding a
 * bool, is reported as an error.
 */
#include "scripting/nodes/SGNode_TriggerInteraction.h"

SGNode_TriggerInteraction::SGNode_TriggerInteraction() : ScriptGraphEventNode(true)
{
    CreateDataPin("Interaction Triggered", typeid(bool), PinDirection::Output);
}

void SGNode_TriggerInteraction::Evaluate(NodeResult& aResult)
{
    const PinValue* argument = FindArgumentValue(GetArguments(), "Interact");
    const bool* interact = argument != nullptr ? argument->Get<bool>() : nullptr;
    if (interact == nullptr)
        return ReportError(aResult, "Couldn't read interaction argument");
    WritePinValue("Interaction Triggered", *interact);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
