/*
 * Splits the "Vector3f" input into the "X", "Y" and "Z" outputs and finishes. A failed read of the
 * vector or any failed write reports an error instead.
 */
#include "scripting/nodes/SGNode_Vector3fBreak.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_Vector3fBreak::SGNode_Vector3fBreak()
{
    CreateDataPin("Vector3f", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("X", typeid(float), PinDirection::Output);
    CreateDataPin("Y", typeid(float), PinDirection::Output);
    CreateDataPin("Z", typeid(float), PinDirection::Output);
}

void SGNode_Vector3fBreak::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> value;
    if (!ReadPinValue("Vector3f", value))
        return ReportError(aResult, "Could not read vector!");
    // Writes stop at the first failure; if "X" cannot be written, "Y" and "Z" keep their earlier
    // values.
    if (!WritePinValue("X", value.x) || !WritePinValue("Y", value.y) || !WritePinValue("Z", value.z))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
