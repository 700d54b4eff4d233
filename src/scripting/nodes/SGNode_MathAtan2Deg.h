#pragma once
// "SGNode_MathAtan2Deg": writes the angle of (X, Y) in degrees, in [-180, 180] into "Angle (degrees)", then continues.

#include "scripting/ScriptGraphNode.h"

class SGNode_MathAtan2Deg : public ScriptGraphNode
{
public:
    SGNode_MathAtan2Deg();

    std::string_view GetDisplayName() const override { return "Atan2Deg"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
