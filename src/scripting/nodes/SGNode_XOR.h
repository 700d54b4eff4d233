#pragma once
// Pure logic node "XOR": A differs from B.

#include "scripting/ScriptGraphNode.h"

class SGNode_XOR : public ScriptGraphNode
{
public:
    SGNode_XOR();

    std::string_view GetDisplayName() const override { return "XOR"; }
    std::string_view GetTitle() const override { return "XOR"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
