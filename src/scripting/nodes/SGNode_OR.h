/*
 * Declares the OR logic node, whose display name and title are both "OR" and whose work is in its
 * Evaluate override.
 */
#pragma once
// Pure logic node "OR": A or B.

#include "scripting/ScriptGraphNode.h"

class SGNode_OR : public ScriptGraphNode
{
public:
    SGNode_OR();

    std::string_view GetDisplayName() const override { return "OR"; }
    std::string_view GetTitle() const override { return "OR"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
