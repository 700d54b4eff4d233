#pragma once
// "GetOwnerRotation": the owner's world rotation as Euler angles (radians).

#include "scripting/ScriptGraphNode.h"

class SGNode_GetOwnerRotation : public ScriptGraphNode
{
public:
    SGNode_GetOwnerRotation();

    std::string_view GetDisplayName() const override { return "Get Owner Rotation"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
