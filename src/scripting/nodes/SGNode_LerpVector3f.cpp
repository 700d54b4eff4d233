/*
 * Linearly interpolates each component between the "Start" and "End" 3-vectors by "Time" and
 * writes the point to "Output". Inputs are read in the order Start, End, Time, and the first read
 * that fails decides the error message.
 */
#include "scripting/nodes/SGNode_LerpVector3f.h"

#include <typeinfo>

#include "foundation/Vector.h"

SGNode_LerpVector3f::SGNode_LerpVector3f()
{
    CreateDataPin("Start", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("End", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("Time", typeid(float), PinDirection::Input);
    CreateDataPin("Output", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_LerpVector3f::Evaluate(NodeResult& aResult)
{
    CommonUtilities::Vector3<float> start;
    CommonUtilities::Vector3<float> end;
    // Time starts at zero; it is overwritten by the read and is only kept if the read succeeds.
    float time{};
    if (!ReadPinValue("Start", start))
        return ReportError(aResult, "Lerp node failed to read start vector!");
    if (!ReadPinValue("End", end))
        return ReportError(aResult, "Lerp node failed to read end vector!");
    if (!ReadPinValue("Time", time))
        return ReportError(aResult, "Lerp node failed to read input time!");
    // Upper bound first, then the lower one written so that NaN fails it and becomes 0.
    if (time > 1.0f)
        time = 1.0f;
    if (!(time >= 0.0f))
        time = 0.0f;
    // Each component is start + (end - start) * time. For start (0,0,0), end (10,20,-4) and time
    // 0.25, the result is (2.5, 5, -1). A time of 1.5 is clamped to 1 and yields the end values.
    const CommonUtilities::Vector3<float> point(start.x + (end.x - start.x) * time, start.y + (end.y - start.y) * time,
                                                start.z + (end.z - start.z) * time);
    if (!WritePinValue("Output", point))
        return ReportError(aResult, "Lerp node failed set output data!");
    MakeFinishedResult(aResult);
}
