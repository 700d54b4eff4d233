#pragma once
// "SGNode_MathAtan2": writes the angle of (X, Y) in radians, in [-pi, pi] into "Angle (radians)", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathAtan2 : public ScriptGraphNode
{
public:
    SGNode_MathAtan2();

    std::string_view GetDisplayName() const override { return "Atan2"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
