/*
 * Declares a logic node titled "<=" and listed as "Lesser or equals" in the Logic category;
 * Evaluate writes its result.
 */
#pragma once
// Pure logic node "LesserOrEquals": A <= B.

#include "scripting/ScriptGraphNode.h"

class SGNode_LesserOrEquals : public ScriptGraphNode
{
public:
    SGNode_LesserOrEquals();

    std::string_view GetDisplayName() const override { return "Lesser or equals"; }
    std::string_view GetTitle() const override { return "<="; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
