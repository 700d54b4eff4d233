#pragma once
// "SGNode_MathCosDeg": writes the cosine of an angle in degrees into "Cos", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathCosDeg : public ScriptGraphNode
{
public:
    SGNode_MathCosDeg();

    std::string_view GetDisplayName() const override { return "CosDeg"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
