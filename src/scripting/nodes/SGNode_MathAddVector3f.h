#pragma once
// "SGNode_MathAddVector3f": writes A + B, component by component into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathAddVector3f : public ScriptGraphNode
{
public:
    SGNode_MathAddVector3f();

    std::string_view GetDisplayName() const override { return "AddVector3f"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
