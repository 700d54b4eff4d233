/*
 * Declares the pure logic node titled "&&" that writes A && B of its two bool inputs to "Result".
 */
#pragma once
// Pure logic node "And".

#include "scripting/ScriptGraphNode.h"

class SGNode_And : public ScriptGraphNode
{
public:
    SGNode_And();

    std::string_view GetDisplayName() const override { return "AND"; }
    std::string_view GetTitle() const override { return "&&"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
