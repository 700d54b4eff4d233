/*
 * Multiplies the input angle by DegreesToRadians and writes std::sin of the product to "Sine",
 * then continues through Output. An input of 0 gives 0 whatever the factor; a failed read reports
 * an error instead.
 */
#include "scripting/nodes/SGNode_MathSinDeg.h"

#include <cmath>
#include <typeinfo>

#include "scripting/nodes/AngleFactors.h"

SGNode_MathSinDeg::SGNode_MathSinDeg()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Angle (deg)", typeid(float), PinDirection::Input);
    CreateDataPin("Sine", typeid(float), PinDirection::Output);
}

void SGNode_MathSinDeg::Evaluate(NodeResult& aResult)
{
    float angle{};
    if (!ReadPinValue("Angle (deg)", angle))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Sine", std::sin(angle * DegreesToRadians));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
