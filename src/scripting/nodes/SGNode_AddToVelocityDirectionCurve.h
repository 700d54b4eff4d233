#pragma once
// "SGNode_AddToVelocityDirectionCurve": adds a key to the direction curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_AddToVelocityDirectionCurve : public ScriptGraphNode
{
public:
    SGNode_AddToVelocityDirectionCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Add To Velocity Direction Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
