#pragma once
// "SGNode_ReplaceVelocityDirectionCurve": replaces the direction curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_ReplaceVelocityDirectionCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceVelocityDirectionCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Replace Velocity Direction Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
