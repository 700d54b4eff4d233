#pragma once
// "SGNode_MathSinDeg": writes the sine of an angle in degrees into "Sine", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathSinDeg : public ScriptGraphNode
{
public:
    SGNode_MathSinDeg();

    std::string_view GetDisplayName() const override { return "SinDeg"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
