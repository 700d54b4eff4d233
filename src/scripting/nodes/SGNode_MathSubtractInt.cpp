/*
 * Subtracts integer B from A with wraparound, writes the difference to Result and continues
 * through Output. The subtraction is done on unsigned values modulo 2^32, so -2147483648 - 1 gives
 * 2147483647 without signed overflow.
 */
#include "scripting/nodes/SGNode_MathSubtractInt.h"

#include <cstdint>
#include <typeinfo>

SGNode_MathSubtractInt::SGNode_MathSubtractInt()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("A", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("B", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Result", typeid(std::int32_t), PinDirection::Output);
}

void SGNode_MathSubtractInt::Evaluate(NodeResult& aResult)
{
    std::int32_t a{};
    std::int32_t b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<std::int32_t>(
        "Result", static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
