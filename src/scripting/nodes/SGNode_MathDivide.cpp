/*
 * Divides Numerator by Denominator as floats, writes the quotient to "Result" and continues
 * through Output. A zero denominator goes straight into the division: with IEEE floats 1 / 0 gives
 * +infinity, -1 / 0 gives -infinity and 0 / 0 gives NaN.
 */
#include "scripting/nodes/SGNode_MathDivide.h"

#include <typeinfo>

SGNode_MathDivide::SGNode_MathDivide()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Numerator", typeid(float), PinDirection::Input);
    CreateDataPin("Denominator", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(float), PinDirection::Output);
}

void SGNode_MathDivide::Evaluate(NodeResult& aResult)
{
    float numerator{};
    float denominator{};
    if (!ReadPinValue("Numerator", numerator) || !ReadPinValue("Denominator", denominator))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Result", numerator / denominator);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
