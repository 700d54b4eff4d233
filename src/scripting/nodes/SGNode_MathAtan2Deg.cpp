/*
 * Writes the angle of the point (X, Y), scaled by RadiansToDegrees, to "Angle (degrees)", then
 * continues through Output. std::atan2 takes Y first, so X = 0, Y = 1 gives pi/2 before scaling; a
 * failed read reports an error instead.
 */
#include "scripting/nodes/SGNode_MathAtan2Deg.h"

#include <cmath>
#include <typeinfo>

#include "scripting/nodes/AngleFactors.h"

SGNode_MathAtan2Deg::SGNode_MathAtan2Deg()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("X", typeid(float), PinDirection::Input);
    CreateDataPin("Y", typeid(float), PinDirection::Input);
    CreateDataPin("Angle (degrees)", typeid(float), PinDirection::Output);
}

void SGNode_MathAtan2Deg::Evaluate(NodeResult& aResult)
{
    float x{};
    float y{};
    if (!ReadPinValue("X", x) || !ReadPinValue("Y", y))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Angle (degrees)", std::atan2(y, x) * RadiansToDegrees);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
