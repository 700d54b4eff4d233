#pragma once
// "SGNode_AddToAngleRadCurve": adds a key to the angle curve of the owner's emitters of a name and puts the curve in use.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_AddToAngleRadCurve : public ScriptGraphNode
{
public:
    SGNode_AddToAngleRadCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Add To AngleRad Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
