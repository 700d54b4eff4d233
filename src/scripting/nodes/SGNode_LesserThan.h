/*
 * Declares the pure "<" logic node, listed as "Lesser Than"; its constructor creates the A, B and
 * Result pins and Evaluate compares them.
 */
#pragma once
// Pure logic node "LesserThan": A < B.

#include "scripting/ScriptGraphNode.h"

class SGNode_LesserThan : public ScriptGraphNode
{
public:
    SGNode_LesserThan();

    std::string_view GetDisplayName() const override { return "Lesser Than"; }
    std::string_view GetTitle() const override { return "<"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
