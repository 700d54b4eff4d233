/*
 * Converts the "Int" input to its decimal text on the "String" pin. A failed read or write reports
 * an error instead of finishing.
 */
#include "scripting/nodes/SGNode_IntToString.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_IntToString::SGNode_IntToString()
{
    CreateDataPin("Int", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("String", typeid(std::string), PinDirection::Output);
}

void SGNode_IntToString::Evaluate(NodeResult& aResult)
{
    std::int32_t value = 0;
    if (!ReadPinValue("Int", value))
        return ReportError(aResult, "Could not read value!");
    // std::to_string gives plain decimal with a leading minus for negatives, so -42 becomes "-42".
    if (!WritePinValue("String", std::to_string(value)))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
