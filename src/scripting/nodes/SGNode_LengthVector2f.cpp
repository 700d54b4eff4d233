/*
 * Computes the Euclidean distance between two float 2-vectors, "From" and "To", and writes it to
 * "Length". Reads happen in order, so if both inputs fail, only the "From" error is reported.
 */
#include "scripting/nodes/SGNode_LengthVector2f.h"

#include <cmath>
#include <typeinfo>

#include "foundation/Vector.h"

SGNode_LengthVector2f::SGNode_LengthVector2f()
{
    CreateDataPin("From", typeid(CommonUtilities::Vector2<float>), PinDirection::Input);
    CreateDataPin("To", typeid(CommonUtilities::Vector2<float>), PinDirection::Input);
    CreateDataPin("Length", typeid(float), PinDirection::Output);
}

void SGNode_LengthVector2f::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector2<float> from;
    CommonUtilities::Vector2<float> to;
    if (!ReadPinValue("From", from))
        return ReportError(aResult, "Failed to read FROM vector");
    if (!ReadPinValue("To", to))
        return ReportError(aResult, "Failed to read TO vector");
    // For From (1,2) and To (4,6), dx is 3 and dy is 4, and the length is sqrt(9+16) = 5. Swapping
    // the inputs gives the same result.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // The 3-D node's text: both length nodes share it.
    if (!WritePinValue("Length", std::sqrt(dx * dx + dy * dy)))
        return ReportError(aResult, "Length Vector3 failed to set output data");
    MakeFinishedResult(aResult);
}
