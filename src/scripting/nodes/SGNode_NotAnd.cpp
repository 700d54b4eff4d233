/*
 * Pure node that computes NAND of two booleans: Evaluate reads A and B, writes not (A and B) to
 * Result, and reports an error if either read fails.
 */
#include "scripting/nodes/SGNode_NotAnd.h"

#include <typeinfo>

SGNode_NotAnd::SGNode_NotAnd()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(bool), PinDirection::Input);
    CreateDataPin("B", typeid(bool), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_NotAnd::Evaluate(NodeResult& aResult)
{
    bool a{};
    bool b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // For example, A true and B true give false, and any false input gives true.
    WritePinValue("Result", !(a && b));
    MakeFinishedResult(aResult);
}
