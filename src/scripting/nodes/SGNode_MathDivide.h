#pragma once
// "SGNode_MathDivide": writes Numerator / Denominator; a zero denominator gives the IEEE infinity or NaN into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathDivide : public ScriptGraphNode
{
public:
    SGNode_MathDivide();

    std::string_view GetDisplayName() const override { return "Divide"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
