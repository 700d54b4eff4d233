/*
 * Writes the "Vector3f" input to "String" as "X: <x>, Y: <y>, Z: <z>", with each number formatted
 * by ShortestFloatText, then finishes. A failed read or write reports an error.
 */
#include "scripting/nodes/SGNode_Vector3fToString.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_Vector3fToString::SGNode_Vector3fToString()
{
    CreateDataPin("Vector3f", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("String", typeid(std::string), PinDirection::Output);
}

void SGNode_Vector3fToString::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> value;
    if (!ReadPinValue("Vector3f", value))
        return ReportError(aResult, "Could not read value!");
    // The labels and separators are fixed; only the number text depends on ShortestFloatText.
    const std::string text = "X: " + ShortestFloatText(value.x) + ", Y: " + ShortestFloatText(value.y) +
                             ", Z: " + ShortestFloatText(value.z);
    if (!WritePinValue("String", text))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
