/*
 * Declares the pure vector comparison node, titled "==V3f" under "Logic", which compares two
 * Vector3<float> inputs into a bool result.
 */
#pragma once
// Pure logic node "EqualVector3f".

#include "scripting/ScriptGraphNode.h"

class SGNode_EqualVector3f : public ScriptGraphNode
{
public:
    SGNode_EqualVector3f();

    std::string_view GetDisplayName() const override { return "Equal Vector3f"; }
    std::string_view GetTitle() const override { return "==V3f"; }
    std::string_view GetCategory() const override { return "Logic"; }
    void Evaluate(NodeResult& aResult) override;
};
