/*
 * Sums integer inputs A and B and any number of inputs added in the editor, wrapping on overflow,
 * then writes the total to Result and continues through Output. OnDynamicPinAdded and
 * OnDynamicPinRemoved keep myDynamicInputs in step with the added pins, and Evaluate walks that
 * set in ascending id order.
 */
#include "scripting/nodes/SGNode_MathAddInt.h"

#include <typeinfo>

#include <fmt/format.h>

namespace
{
// Two's-complement wrap without signed overflow.
std::int32_t WrappingAdd(std::int32_t aLeft, std::int32_t aRight)
{
    // Unsigned addition wraps modulo 2^32, so 2147483647 + 1 converts back to -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(aLeft) + static_cast<std::uint32_t>(aRight));
}
} // namespace

SGNode_MathAddInt::SGNode_MathAddInt()
{
    AddFlags(FlagDynamicDataInputs);
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("A", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("B", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Result", typeid(std::int32_t), PinDirection::Output);
}

void SGNode_MathAddInt::Evaluate(NodeResult& aResult)
{
    std::int32_t a{};
    std::int32_t b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    std::int32_t sum = WrappingAdd(a, b);
    for (const std::int32_t pinId : myDynamicInputs)
    {
        const ScriptGraphPin* pin = FindPin(pinId);
        std::int32_t value{};
        // An id whose pin is gone, or whose value cannot be read as an int, fails the whole node.
        if (pin == nullptr || !ReadPinValue(pin->GetName(), value))
            return ReportError(aResult, "Failed to read input data!");
        sum = WrappingAdd(sum, value);
    }
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue("Result", sum);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

void SGNode_MathAddInt::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    myDynamicInputs.insert(aPin.GetId());
    RenamePin(aPin.GetId(), fmt::format("Pin {}", aPin.GetId()));
    // Only a pin that holds no value yet is given the int type; a pin that already holds one keeps
    // its type.
    if (aPin.GetValue().IsNull())
        aPin.SetValueType(typeid(std::int32_t));
}

void SGNode_MathAddInt::OnDynamicPinRemoved(ScriptGraphPin& aPin)
{
    myDynamicInputs.erase(aPin.GetId());
}
