#pragma once
// "GetRotation": an object's world rotation as Euler angles (radians).

#include "scripting/ScriptGraphNode.h"

class SGNode_GetRotation : public ScriptGraphNode
{
public:
    SGNode_GetRotation();

    std::string_view GetDisplayName() const override { return "Get Rotation"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
