/*
 * Declares the bool-to-text cast node, listed as "Bool to String" under "Casts", with only data
 * pins.
 */
#pragma once
// Cast "BoolToString": Bool to String.

#include "scripting/ScriptGraphNode.h"

class SGNode_BoolToString : public ScriptGraphNode
{
public:
    SGNode_BoolToString();

    std::string_view GetDisplayName() const override { return "Bool to String"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
