#pragma once
// "SGNode_MathMin": writes the smaller of A and B; A when either is NaN or they compare equal into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathMin : public ScriptGraphNode
{
public:
    SGNode_MathMin();

    std::string_view GetDisplayName() const override { return "Min"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
