/*
 * Declares the cast node that joins three float inputs into one Vector3f under "Casts".
 */
#pragma once
// Cast "SGNode_Vector3fMake": Floats to Vector3f.

#include "scripting/ScriptGraphNode.h"

class SGNode_Vector3fMake : public ScriptGraphNode
{
public:
    SGNode_Vector3fMake();

    std::string_view GetDisplayName() const override { return "Floats to Vector3f"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
