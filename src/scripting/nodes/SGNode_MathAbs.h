#pragma once
// "SGNode_MathAbs": writes A with its sign bit cleared (also for -0 and NaN) into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathAbs : public ScriptGraphNode
{
public:
    SGNode_MathAbs();

    std::string_view GetDisplayName() const override { return "Abs"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
