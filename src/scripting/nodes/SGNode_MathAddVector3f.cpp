/*
 * Adds two Vector3<float> inputs with Vector3's operator+ and writes the result to Result, then
 * continues through Output. If either A or B cannot be read, the node reports an error and neither
 * writes nor continues.
 */
#include "scripting/nodes/SGNode_MathAddVector3f.h"

#include <typeinfo>

#include "foundation/Vector.h"

SGNode_MathAddVector3f::SGNode_MathAddVector3f()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("A", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("B", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Result", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_MathAddVector3f::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> a{};
    CommonUtilities::Vector3<float> b{};
    if (!ReadPinValue("A", a) || !ReadPinValue("B", b))
        return ReportError(aResult, "Failed to read input data!");
    // A missing or retyped output is skipped: the run goes on.
    WritePinValue<CommonUtilities::Vector3<float>>("Result", a + b);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
