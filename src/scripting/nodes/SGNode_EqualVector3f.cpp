/*
 * Implements the pure node that compares two float vectors axis by axis and writes true only when
 * x, y and z are all exactly equal.
 */
#include "scripting/nodes/SGNode_EqualVector3f.h"

#include <typeinfo>

#include "foundation/Vector.h"

SGNode_EqualVector3f::SGNode_EqualVector3f()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("B", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}

void SGNode_EqualVector3f::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> a{};
    CommonUtilities::Vector3<float> b{};
    // "B" is read even when "A" alone decides the result, so its failure always shows.
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // Each axis is compared exactly, so any NaN component gives false, and (0,1,2) against
    // (0,1,2.0001) is also false.
    WritePinValue("Result", a.x == b.x && a.y == b.y && a.z == b.z);
    MakeFinishedResult(aResult);
}
