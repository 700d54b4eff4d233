#pragma once
// "SGNode_MathMultVec3f": writes A * B, component by component into "Result", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathMultVec3f : public ScriptGraphNode
{
public:
    SGNode_MathMultVec3f();

    std::string_view GetDisplayName() const override { return "MultVec3f"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
