/*
 * Declares a Logic-category node shown as "Greater Than" and titled ">". Its constructor sets up
 * the pins, and Evaluate produces the comparison.
 */
#pragma once
// Pure logic node "GreaterThan": A > B.

#include "scripting/ScriptGraphNode.h"

class SGNode_GreaterThan : public ScriptGraphNode
{
public:
    SGNode_GreaterThan();

    std::string_view GetDisplayName() const override { return "Greater Than"; }
    std::string_view GetTitle() const override { return ">"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
