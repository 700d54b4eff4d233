/*
 * Computes the absolute value of float A by masking its bits, writes it to Result and continues
 * through Output. Only the sign bit is cleared, so -3.5 gives 3.5 and -0.0 gives +0.0; a failed
 * read reports an error instead.
 */
#include "scripting/nodes/SGNode_MathAbs.h"

#include <bit>
#include <cstdint>
#include <typeinfo>

SGNode_MathAbs::SGNode_MathAbs()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(float), PinDirection::Output);
}

void SGNode_MathAbs::Evaluate(NodeResult& aResult)
{
    float a{};
    if (!ReadPinValue("A", a))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<float>("Result", std::bit_cast<float>(std::bit_cast<std::uint32_t>(a) & 0x7FFFFFFFu));
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
