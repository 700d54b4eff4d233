#pragma once
// "SGNode_AddToVelocitySpeedCurve": adds a key to the speed curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_AddToVelocitySpeedCurve : public ScriptGraphNode
{
public:
    SGNode_AddToVelocitySpeedCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Add To VelocitySpeed Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
