#pragma once
// "SGNode_MathCos": writes the cosine of an angle in radians into "Cos", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathCos : public ScriptGraphNode
{
public:
    SGNode_MathCos();

    std::string_view GetDisplayName() const override { return "Cos"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
