/*
 * Writes std::sin of the input angle in radians to "Sine", then continues through Output; sin(0)
 * is 0 and sin(pi/2) is 1. A failed read reports an error instead.
 */
#include "scripting/nodes/SGNode_MathSin.h"

#include <cmath>
#include <typeinfo>

SGNode_MathSin::SGNode_MathSin()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Angle (rad)", typeid(float), PinDirection::Input);
    CreateDataPin("Sine", typeid(float), PinDirection::Output);
}

void SGNode_MathSin::Evaluate(NodeResult& aResult)
{
    float angle{};
    if (!ReadPinValue("Angle (rad)", angle))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Sine", std::sin(angle));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
