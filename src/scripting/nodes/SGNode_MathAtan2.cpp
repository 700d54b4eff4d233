/*
 * Writes the angle of the point (X, Y) in radians to "Angle (radians)", then continues through
 * Output. std::atan2 takes Y first, so X = 0, Y = 1 gives pi/2 and X = -1, Y = 0 gives pi.
 */
#include "scripting/nodes/SGNode_MathAtan2.h"

#include <cmath>
#include <typeinfo>

SGNode_MathAtan2::SGNode_MathAtan2()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("X", typeid(float), PinDirection::Input);
    CreateDataPin("Y", typeid(float), PinDirection::Input);
    CreateDataPin("Angle (radians)", typeid(float), PinDirection::Output);
}

void SGNode_MathAtan2::Evaluate(NodeResult& aResult)
{
    float x{};
    float y{};
    if (!ReadPinValue("X", x) || !ReadPinValue("Y", y))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Angle (radians)", std::atan2(y, x));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
