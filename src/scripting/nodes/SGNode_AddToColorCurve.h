#pragma once
// "SGNode_AddToColorCurve": adds a key to the colour curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/nodes/ScriptCurveNamePins.h"

class SGNode_AddToColorCurve : public ScriptGraphNode
{
public:
    SGNode_AddToColorCurve();
    static constexpr std::span<const ScriptNamePin> NamePins = ScriptCurveEdit::NamePins;

    std::string_view GetDisplayName() const override { return "Add To Color Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
