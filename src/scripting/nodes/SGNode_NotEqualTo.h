/*
 * Declares the Logic node titled "!=", which overrides only its display strings and Evaluate.
 */
#pragma once
// Pure logic node "NotEqualTo": A != B.

#include "scripting/ScriptGraphNode.h"

class SGNode_NotEqualTo : public ScriptGraphNode
{
public:
    SGNode_NotEqualTo();

    std::string_view GetDisplayName() const override { return "Not equal to"; }
    std::string_view GetTitle() const override { return "!="; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
