#pragma once
// "SGNode_MathSin": writes the sine of an angle in radians into "Sine", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathSin : public ScriptGraphNode
{
public:
    SGNode_MathSin();

    std::string_view GetDisplayName() const override { return "Sin"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
