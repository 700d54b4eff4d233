/*
 * Exec node that prints its String input through ScriptNodePrint and continues through Output. A
 * failed read reports an error instead.
 */
#include "scripting/nodes/SGNode_PrintString.h"

#include <string>
#include <typeinfo>

#include "scripting/nodes/ScriptNodePrint.h"

SGNode_PrintString::SGNode_PrintString()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("String", typeid(std::string), PinDirection::Input);
}

void SGNode_PrintString::Evaluate(NodeResult& aResult)
{
    std::string text;
    if (!ReadPinValue("String", text))
        return ReportError(aResult, "Could not read input!");
    // The line feed is appended here, so an empty string still prints one blank line.
    text += '\n';
    ScriptNodePrint::Write(text, false);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
