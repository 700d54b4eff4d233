#pragma once
// The script benchmarks' chain node: exec in and out, three data inputs, one output, and an
// evaluation that only continues. The runtime's figures are taken on it, and the node library's
// math chain is held against it, so both must use this one.

#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/Vector.h"
#include "scripting/ScriptGraphNode.h"

class SixPinNode : public ScriptGraphNode
{
public:
    SixPinNode()
    {
        CreateExecPin("In", PinDirection::Input);
        CreateExecPin("Out", PinDirection::Output);
        CreateDataPin("A", typeid(float), PinDirection::Input);
        CreateDataPin("B", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
        CreateDataPin("C", typeid(std::string), PinDirection::Input);
        CreateDataPin("Result", typeid(float), PinDirection::Output);
    }
    std::string_view GetDisplayName() const override { return "Six"; }
    std::string_view GetCategory() const override { return "Bench"; }
    void Evaluate(NodeResult& aResult) override { ContinueThrough(aResult, "Out", NodeResult::Status::Finished); }
};
