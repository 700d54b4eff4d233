/*
 * Declares the cast node that breaks a Vector3f into three float outputs under "Casts".
 */
#pragma once
// Cast "SGNode_Vector3fBreak": Vector3f to Floats.

#include "scripting/ScriptGraphNode.h"

class SGNode_Vector3fBreak : public ScriptGraphNode
{
public:
    SGNode_Vector3fBreak();

    std::string_view GetDisplayName() const override { return "Vector3f to Floats"; }
    std::string_view GetCategory() const override { return "Casts"; }
    void Evaluate(NodeResult& aResult) override;
};
