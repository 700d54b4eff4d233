/*
 * Implements the cast node that writes the ShortestFloatText form of its "Float" input to its
 * "String" output.
 */
#include "scripting/nodes/SGNode_FloatToString.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_FloatToString::SGNode_FloatToString()
{
    CreateDataPin("Float", typeid(float), PinDirection::Input);
    CreateDataPin("String", typeid(std::string), PinDirection::Output);
}

void SGNode_FloatToString::Evaluate(NodeResult& aResult)
{
    float value = 0.0f;
    if (!ReadPinValue("Float", value))
        return ReportError(aResult, "Could not read value!");
    // A write failure is reported with its own message, so it can be told apart from a failed
    // read.
    if (!WritePinValue("String", ShortestFloatText(value)))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
