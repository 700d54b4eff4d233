#pragma once
// "SGNode_GetWaypoint": the world position of a waypoint of the owner's scene by type and index.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_GetWaypoint : public ScriptGraphNode
{
public:
    SGNode_GetWaypoint();
    // The waypoint of the type with the index its WaypointComponent holds.
    static constexpr ScriptNamePin NamePins[] = {
        {.myPin = "Type", .myKind = ScriptNameKind::WaypointType, .myIndexPin = "Index"}};

    std::string_view GetDisplayName() const override { return "Get Waypoint"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
