#pragma once
// "SetRotation": sets an object's rotation from Euler angles (radians).

#include "scripting/ScriptGraphNode.h"

class SGNode_SetRotation : public ScriptGraphNode
{
public:
    SGNode_SetRotation();

    std::string_view GetDisplayName() const override { return "Set Rotation"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
