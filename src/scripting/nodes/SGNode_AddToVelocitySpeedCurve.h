#pragma once
// "SGNode_AddToVelocitySpeedCurve": adds a key to the speed curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"

class SGNode_AddToVelocitySpeedCurve : public ScriptGraphNode
{
public:
    SGNode_AddToVelocitySpeedCurve();

    std::string_view GetDisplayName() const override { return "Add To VelocitySpeed Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
