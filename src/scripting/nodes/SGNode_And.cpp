#include "scripting/nodes/SGNode_And.h"

#include <typeinfo>

#include "foundation/Vector.h"

SGNode_And::SGNode_And()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(bool), PinDirection::Input);
    CreateDataPin("B", typeid(bool), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_And::Evaluate(NodeResult& aResult)
{
    bool a{};
    bool b{};
    // "B" is read even when "A" alone decides the result, so its failure always shows.
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    WritePinValue("Result", a && b);
    MakeFinishedResult(aResult);
}
