#pragma once
// "SGNode_LerpVector3f": the point at "Time" (clamped to [0, 1], NaN as 0) from "Start" to "End".

#include "scripting/ScriptGraphNode.h"

class SGNode_LerpVector3f : public ScriptGraphNode
{
public:
    SGNode_LerpVector3f();

    std::string_view GetDisplayName() const override { return "Lerp Vector3f"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;
};
