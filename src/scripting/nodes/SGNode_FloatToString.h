/*
 * Declares the float-to-text cast node, listed as "Float to String" under "Casts", with only data
 * pins.
 */
#pragma once
// Cast "FloatToString": Float to String.

#include "scripting/ScriptGraphNode.h"

class SGNode_FloatToString : public ScriptGraphNode
{
public:
    SGNode_FloatToString();

    std::string_view GetDisplayName() const override { return "Float to String"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
