/*
 * Computes the Euclidean distance between two float 3-vectors, "From" and "To", and writes it to
 * "Length". Reads happen in order, so if both inputs fail, only the "From" error is reported.
 */
#include "scripting/nodes/SGNode_LengthVector3f.h"

#include <cmath>
#include <typeinfo>

#include "foundation/Vector.h"

SGNode_LengthVector3f::SGNode_LengthVector3f()
{
    CreateDataPin("From", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("To", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Length", typeid(float), PinDirection::Output);
}

void SGNode_LengthVector3f::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> from;
    CommonUtilities::Vector3<float> to;
    if (!ReadPinValue("From", from))
        return ReportError(aResult, "Failed to read FROM vector");
    if (!ReadPinValue("To", to))
        return ReportError(aResult, "Failed to read TO vector");
    // For From (1,2,2) and To (2,4,4), the differences are 1, 2 and 2, and the length is
    // sqrt(1+4+4) = 3.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    if (!WritePinValue("Length", std::sqrt(dx * dx + dy * dy + dz * dz)))
        return ReportError(aResult, "Length Vector3 failed to set output data");
    MakeFinishedResult(aResult);
}
