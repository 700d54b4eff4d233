#pragma once
// "SGNode_Branch": continues through "True" or "False" by its condition.

#include "scripting/ScriptGraphFlowControlNode.h"

class SGNode_Branch : public ScriptGraphFlowControlNode
{
public:
    SGNode_Branch();

    std::string_view GetDisplayName() const override { return "Branch"; }
    void Evaluate(NodeResult& aResult) override;
};
