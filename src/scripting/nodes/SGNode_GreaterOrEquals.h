/*
 * Declares a Logic-category node shown as "Greater or equals" and titled ">=". Its constructor
 * sets up the pins, and Evaluate produces the comparison.
 */
#pragma once
// Pure logic node "GreaterOrEquals": A >= B.

#include "scripting/ScriptGraphNode.h"

class SGNode_GreaterOrEquals : public ScriptGraphNode
{
public:
    SGNode_GreaterOrEquals();

    std::string_view GetDisplayName() const override { return "Greater or equals"; }
    std::string_view GetTitle() const override { return ">="; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
