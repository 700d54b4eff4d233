#pragma once
// "SGNode_MathMax": writes the larger of A and B; A when either is NaN or they compare equal into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathMax : public ScriptGraphNode
{
public:
    SGNode_MathMax();

    std::string_view GetDisplayName() const override { return "Max"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
