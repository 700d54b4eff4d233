#pragma once
// Pure logic node "NotAnd": not (A and B).

#include "scripting/ScriptGraphNode.h"

class SGNode_NotAnd : public ScriptGraphNode
{
public:
    SGNode_NotAnd();

    std::string_view GetDisplayName() const override { return "Not And"; }
    std::string_view GetTitle() const override { return "NAND"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
