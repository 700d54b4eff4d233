#pragma once
// "SGNode_AddToVelocityDirectionCurve": adds a key to the direction curve of the owner's emitters of a name.

#include "scripting/ScriptGraphNode.h"

class SGNode_AddToVelocityDirectionCurve : public ScriptGraphNode
{
public:
    SGNode_AddToVelocityDirectionCurve();

    std::string_view GetDisplayName() const override { return "Add To Velocity Direction Curve"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
