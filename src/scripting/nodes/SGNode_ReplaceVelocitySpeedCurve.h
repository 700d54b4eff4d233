#pragma once
// "SGNode_ReplaceVelocitySpeedCurve": replaces the speed curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_ReplaceVelocitySpeedCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceVelocitySpeedCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Replace Velocity Speed Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
