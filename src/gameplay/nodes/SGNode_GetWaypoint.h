#pragma once
// "SGNode_GetWaypoint": the world position of a waypoint of the owner's scene by type and index.

#include "scripting/ScriptGraphNode.h"

class SGNode_GetWaypoint : public ScriptGraphNode
{
public:
    SGNode_GetWaypoint();

    std::string_view GetDisplayName() const override { return "Get Waypoint"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
