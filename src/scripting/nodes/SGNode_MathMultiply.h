#pragma once
// "SGNode_MathMultiply": writes A * B into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathMultiply : public ScriptGraphNode
{
public:
    SGNode_MathMultiply();

    std::string_view GetDisplayName() const override { return "Multiply"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
