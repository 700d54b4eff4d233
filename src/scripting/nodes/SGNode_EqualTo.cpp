#include "scripting/nodes/SGNode_EqualTo.h"

#include <typeinfo>

#include "foundation/Vector.h"

SGNode_EqualTo::SGNode_EqualTo()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("B", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_EqualTo::Evaluate(NodeResult& aResult)
{
    float a{};
    float b{};
    // "B" is read even when "A" alone decides the result, so its failure always shows.
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // Exact: false when either is NaN, true for +0 against -0.
    WritePinValue("Result", a == b);
    MakeFinishedResult(aResult);
}
