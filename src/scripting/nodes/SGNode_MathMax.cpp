/*
 * Writes the larger of floats A and B to "Result", then continues through Output. B is picked only
 * when B > A, so A = 2, B = NaN gives 2; A = NaN, B = 2 gives NaN; and A = -0, B = +0 gives -0.
 */
#include "scripting/nodes/SGNode_MathMax.h"

#include <typeinfo>

SGNode_MathMax::SGNode_MathMax()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("B", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(float), PinDirection::Output);
}

void SGNode_MathMax::Evaluate(NodeResult& aResult)
{
    float a{};
    float b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Result", b > a ? b : a);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
