#pragma once
// "SGNode_ReplaceSizeCurve": replaces the size curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_ReplaceSizeCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceSizeCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Replace Size Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
