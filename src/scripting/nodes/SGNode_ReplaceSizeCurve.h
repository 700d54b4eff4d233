#pragma once
// "SGNode_ReplaceSizeCurve": replaces the size curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"

class SGNode_ReplaceSizeCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceSizeCurve();

    std::string_view GetDisplayName() const override { return "Replace Size Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
