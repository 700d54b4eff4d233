/*
 * Builds the input event node with three exec outputs: Pressed, Held and Released. Nothing raises
 * it, so evaluating it only reports an error.
 */
#include "scripting/KeyInputEvent.h"

#include <fmt/format.h>

KeyInputEvent::KeyInputEvent() : ScriptGraphEventNode(false)
{
    CreateExecPin("Pressed", PinDirection::Output, 0);
    CreateExecPin("Held", PinDirection::Output, 0);
    CreateExecPin("Released", PinDirection::Output, 0);
}

void KeyInputEvent::Evaluate(NodeResult& aResult)
{
    ReportError(aResult, fmt::format("Input node {} was executed without input.", GetDisplayName()));
}
