/*
 * Pure node that writes A != B to "Result": true and false give true, two trues give false. An
 * unreadable input reports an error.
 */
#include "scripting/nodes/SGNode_XOR.h"

#include <typeinfo>

SGNode_XOR::SGNode_XOR()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(bool), PinDirection::Input);
    CreateDataPin("B", typeid(bool), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_XOR::Evaluate(NodeResult& aResult)
{
    bool a{};
    bool b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    WritePinValue("Result", a != b);
    MakeFinishedResult(aResult);
}
