/*
 * Multiplies the input angle by DegreesToRadians and writes std::cos of the product to "Cos", then
 * continues through Output. An input of 0 gives 1 whatever the factor; a failed read reports an
 * error instead.
 */
#include "scripting/nodes/SGNode_MathCosDeg.h"

#include <cmath>
#include <typeinfo>

#include "scripting/nodes/AngleFactors.h"

SGNode_MathCosDeg::SGNode_MathCosDeg()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Angle (deg)", typeid(float), PinDirection::Input);
    CreateDataPin("Cos", typeid(float), PinDirection::Output);
}

void SGNode_MathCosDeg::Evaluate(NodeResult& aResult)
{
    float angle{};
    if (!ReadPinValue("Angle (deg)", angle))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Cos", std::cos(angle * DegreesToRadians));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
