/*
 * Declares the Math-category node "Length Vector3f", which takes two 3-vector inputs and gives a
 * float length output.
 */
#pragma once
// "SGNode_LengthVector3f": the distance from "From" to "To".

#include "scripting/ScriptGraphNode.h"

class SGNode_LengthVector3f : public ScriptGraphNode
{
public:
    SGNode_LengthVector3f();

    std::string_view GetDisplayName() const override { return "Length Vector3f"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
