#pragma once
// "SGNode_MathSubtract": writes A - B into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathSubtract : public ScriptGraphNode
{
public:
    SGNode_MathSubtract();

    std::string_view GetDisplayName() const override { return "Subtract"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
