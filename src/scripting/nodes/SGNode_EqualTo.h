/*
 * Declares the pure float comparison node, titled "==" under "Logic", whose bool result is the
 * exact equality of A and B.
 */
#pragma once
// Pure logic node "EqualTo".

#include "scripting/ScriptGraphNode.h"

class SGNode_EqualTo : public ScriptGraphNode
{
public:
    SGNode_EqualTo();

    std::string_view GetDisplayName() const override { return "Equal to"; }
    std::string_view GetTitle() const override { return "=="; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
