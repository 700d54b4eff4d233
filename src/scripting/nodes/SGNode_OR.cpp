/*
 * Pure node that ORs two booleans. Evaluate reads A and B and writes A or B to Result.
 */
#include "scripting/nodes/SGNode_OR.h"

#include <typeinfo>

SGNode_OR::SGNode_OR()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(bool), PinDirection::Input);
    CreateDataPin("B", typeid(bool), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_OR::Evaluate(NodeResult& aResult)
{
    bool a{};
    bool b{};
    // B is read only after A is read successfully, and a failed read reports an error without
    // writing Result.
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    WritePinValue("Result", a || b);
    MakeFinishedResult(aResult);
}
