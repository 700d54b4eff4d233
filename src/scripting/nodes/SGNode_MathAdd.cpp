/*
 * Reads floats A and B, writes their sum to Result and continues through Output; a failed read
 * reports an error and skips both. The sum follows float rounding, so 1e8 + 1 gives 1e8.
 */
#include "scripting/nodes/SGNode_MathAdd.h"

#include <typeinfo>

SGNode_MathAdd::SGNode_MathAdd()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("B", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(float), PinDirection::Output);
}

void SGNode_MathAdd::Evaluate(NodeResult& aResult)
{
    float a{};
    float b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Result", a + b);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
