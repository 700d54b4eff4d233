#pragma once
// "SGNode_MathAdd": writes A + B into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathAdd : public ScriptGraphNode
{
public:
    SGNode_MathAdd();

    std::string_view GetDisplayName() const override { return "Add"; }
    std::string_view GetTitle() const override { return "+"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
