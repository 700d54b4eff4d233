/*
 * Evaluates a node that finds a waypoint's world position from a type and an index. The type's
 * name from globalWaypointTypeNames builds a tag, and the objects carrying that tag are searched
 * for a WaypointComponent with the wanted index. The first match's position goes to the output
 * pin. Every failure reports an error and writes nothing.
 */
#include "gameplay/nodes/SGNode_GetWaypoint.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "foundation/WaypointType.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/WaypointComponent.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetWaypoint::SGNode_GetWaypoint()
{
    CreateDataPin("Index", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Type", typeid(WaypointType), PinDirection::Input);
    CreateDataPin("Waypoint", typeid(CommonUtilities::Vector3<float>), PinDirection::Output);
}

void SGNode_GetWaypoint::Evaluate(NodeResult& aResult)
{
    std::int32_t index = 0;
    // Only -1 is rejected here. Other negative indices pass and simply match no waypoint.
    if (!ReadPinValue("Index", index) || index == -1)
        return ReportError(aResult, "Unable to find valid waypoint index!");
    WaypointType type = WaypointType::INVALID;
    // A failed read leaves the type INVALID and the lookup at end, so both cases fall into the
    // same error.
    const auto name = ReadPinValue("Type", type) ? globalWaypointTypeNames.find(type) : globalWaypointTypeNames.end();
    if (type == WaypointType::INVALID || name == globalWaypointTypeNames.end())
        return ReportError(aResult, "Unable to find valid waypoint type!");
    GameObjectManager* manager = ScriptNodeObjects::OwnerManager(*this);
    if (manager == nullptr)
        return ReportError(aResult, "Unable to access valid waypoint data!");
    // The tag is "Waypoint_" followed by the type's name from the table.
    const std::string tag = "Waypoint_" + name->second;
    // Objects are checked in the order the manager returns them. The first one whose component has
    // the index wins, even if others share it.
    for (GameObject* object : manager->FindGameObjectsWithTag(tag.c_str()))
    {
        // A tagged object without a waypoint is no waypoint.
        const auto* waypoint = object != nullptr ? object->GetComponent<WaypointComponent>() : nullptr;
        if (waypoint == nullptr || waypoint->GetIndex() != index)
            continue;
        if (!WritePinValue("Waypoint", object->GetTransform().GetPosition()))
            return ReportError(aResult, "Unable to get waypoint position!");
        return MakeFinishedResult(aResult);
    }
    // Reached when no tagged object holds a waypoint with the index, including when nothing
    // carries the tag.
    ReportError(aResult, "Unable to access valid waypoint data!");
}
