/*
 * Declares the Math-category node "Length Vector2f", which takes two 2-vector inputs and gives a
 * float length output.
 */
#pragma once
// "SGNode_LengthVector2f": the distance from "From" to "To".

#include "scripting/ScriptGraphNode.h"

class SGNode_LengthVector2f : public ScriptGraphNode
{
public:
    SGNode_LengthVector2f();

    std::string_view GetDisplayName() const override { return "Length Vector2f"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
