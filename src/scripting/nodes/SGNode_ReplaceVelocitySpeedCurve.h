#pragma once
// "SGNode_ReplaceVelocitySpeedCurve": replaces the speed curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"

class SGNode_ReplaceVelocitySpeedCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceVelocitySpeedCurve();

    std::string_view GetDisplayName() const override { return "Replace Velocity Speed Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
