/*
 * Implements the pure "<" node: it reads float inputs A and B and writes A < B into the bool
 * Result pin, with no exec pins to route through.
 */
#include "scripting/nodes/SGNode_LesserThan.h"

#include <typeinfo>

SGNode_LesserThan::SGNode_LesserThan()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("B", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_LesserThan::Evaluate(NodeResult& aResult)
{
    float a{};
    float b{};
    // Nothing is written to Result if either read fails.
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // IEEE: every ordered comparison with a NaN is false, != is true; +0 equals -0.
    WritePinValue("Result", a < b);
    MakeFinishedResult(aResult);
}
