#pragma once
// "SGNode_While": runs "Loop Body" while its condition, read again on every pass, holds.

#include "scripting/ScriptGraphFlowControlNode.h"

class SGNode_While : public ScriptGraphFlowControlNode
{
public:
    SGNode_While();

    std::string_view GetDisplayName() const override { return "While"; }
    void Evaluate(NodeResult& aResult) override;
};
