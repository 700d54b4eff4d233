#pragma once
// "SGNode_ReplaceVelocityDirectionCurve": replaces the direction curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"

class SGNode_ReplaceVelocityDirectionCurve : public ScriptGraphNode
{
public:
    SGNode_ReplaceVelocityDirectionCurve();

    std::string_view GetDisplayName() const override { return "Replace Velocity Direction Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
