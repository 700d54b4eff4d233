/*
 * Converts the "Int" input to a float on the "Float" pin. A failed read or write reports an error
 * instead of finishing.
 */
#include "scripting/nodes/SGNode_IntToFloat.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_IntToFloat::SGNode_IntToFloat()
{
    CreateDataPin("Int", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Float", typeid(float), PinDirection::Output);
}

void SGNode_IntToFloat::Evaluate(NodeResult& aResult)
{
    std::int32_t value = 0;
    if (!ReadPinValue("Int", value))
        return ReportError(aResult, "Could not read value!");
    // Integers beyond 2^24 in magnitude round to the nearest float, so 16777217 becomes 16777216.
    if (!WritePinValue("Float", static_cast<float>(value)))
        return ReportError(aResult, "Could not set result!");
    MakeFinishedResult(aResult);
}
