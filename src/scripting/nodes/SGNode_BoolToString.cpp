/*
 * Implements the cast node that turns its "Bool" input into the text "True" or "False" on its
 * "String" output.
 */
#include "scripting/nodes/SGNode_BoolToString.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_BoolToString::SGNode_BoolToString()
{
    CreateDataPin("Bool", typeid(bool), PinDirection::Input);
    CreateDataPin("String", typeid(std::string), PinDirection::Output);
}

void SGNode_BoolToString::Evaluate(NodeResult& aResult)
{
    bool value = false;
    if (!ReadPinValue("Bool", value))
        return ReportError(aResult, "Could not read value!");
    // The words are capitalised, so true gives "True". A write failure gets its own message, apart
    // from a read failure.
    if (!WritePinValue<std::string>("String", value ? "True" : "False"))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
