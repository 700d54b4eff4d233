/*
 * Builds the "Vector3f" output from the "X", "Y" and "Z" inputs and finishes. Any unreadable
 * component or a failed write reports an error instead.
 */
#include "scripting/nodes/SGNode_Vector3fMake.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_Vector3fMake::SGNode_Vector3fMake()
{
    CreateDataPin("X", typeid(float), PinDirection::Input);
    CreateDataPin("Y", typeid(float), PinDirection::Input);
    CreateDataPin("Z", typeid(float), PinDirection::Input);
    CreateDataPin("Vector3f", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_Vector3fMake::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> value;
    // Reads stop at the first failure, and the output is then left untouched.
    if (!ReadPinValue("X", value.x) || !ReadPinValue("Y", value.y) || !ReadPinValue("Z", value.z))
        return ReportError(aResult, "Could not read input!");
    if (!WritePinValue("Vector3f", value))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
