/*
 * Writes std::cos of the input angle in radians to "Cos", then continues through Output; cos(0) is
 * 1 and cos(pi) is -1. A failed read reports an error instead.
 */
#include "scripting/nodes/SGNode_MathCos.h"

#include <cmath>
#include <typeinfo>

SGNode_MathCos::SGNode_MathCos()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Angle (rad)", typeid(float), PinDirection::Input);
    CreateDataPin("Cos", typeid(float), PinDirection::Output);
}

void SGNode_MathCos::Evaluate(NodeResult& aResult)
{
    float angle{};
    if (!ReadPinValue("Angle (rad)", angle))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Cos", std::cos(angle));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
