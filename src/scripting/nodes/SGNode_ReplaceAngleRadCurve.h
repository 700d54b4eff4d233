#pragma once
// "SGNode_ReplaceAngleRadCurve": replaces the angle curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_ReplaceAngleRadCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceAngleRadCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Replace AngleRad Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
