/*
 * Builds level objects from their factory tags: a free camera, patrol targets and waypoints. The
 * patrol-target and waypoint readers walk the tags in FactoryInfo, read the text after the first
 * underscore of the prefixes they know, and ignore every other tag. The values become tags, names
 * and data components, by which other code finds the objects.
 */
#include "gameplay/CharacterFactories.h"

#include <string>
#include <string_view>

#include "gameplay/FactoryRules.h"
#include "gameplay/PatrolTargetDataComponent.h"
#include "graphics/components/CameraComponent.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/WaypointComponent.h"

namespace CharacterFactories
{
void CreateFreeCamera(GameObject* aObject, FactoryInfo*)
{
    // The camera's own settings: 65 degrees, near 10 cm, far 1,000 m.
    aObject->AddComponent<CameraComponent>();
}

// The patrol target gets its data component only when both indices were read. For example,
// EnemyIndex_2 and QueueIndex_0 give SetIndices(2, 0). A missing index, or one whose value is -1,
// leaves only the tag and the name.
void CreatePatrolTarget(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("PatrolTarget");
    aObject->SetName("PatrolTarget");
    int enemyIndex = -1;
    int queueIndex = -1;
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "EnemyIndex_"))
            FactoryTags::ReadInt(*aObject, "PatrolTarget", aTag, FactoryTags::AfterFirstUnderscore(aTag), enemyIndex);
        else if (FactoryTags::HasPrefix(aTag, "QueueIndex_"))
            FactoryTags::ReadInt(*aObject, "PatrolTarget", aTag, FactoryTags::AfterFirstUnderscore(aTag), queueIndex);
    });
    if (enemyIndex != -1 && queueIndex != -1)
        aObject->AddComponent<PatrolTargetDataComponent>()->SetIndices(enemyIndex, queueIndex);
}

// A waypoint without an Index_ tag keeps index -1, and without a Type_ tag it keeps the kind
// Invalid. Both values still go into its tags, name and component.
void CreateWaypoint(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("Waypoint");
    int index = -1;
    std::string type = "Invalid";
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "Index_"))
            FactoryTags::ReadInt(*aObject, "Waypoint", aTag, FactoryTags::AfterFirstUnderscore(aTag), index);
        else if (FactoryTags::HasPrefix(aTag, "Type_"))
            type = FactoryTags::AfterFirstUnderscore(aTag);
    });
    // For example, Type_Guard with Index_3 gives the tags Waypoint_Guard and Waypoint_Guard_3 and
    // the name WP_Guard_3.
    const std::string suffix = type + "_" + std::to_string(index);
    // The route nodes look waypoints up by kind alone, so the kind gets a tag of its own too.
    aObject->AddTag(("Waypoint_" + type).c_str());
    aObject->AddTag(("Waypoint_" + suffix).c_str());
    aObject->SetName(("WP_" + suffix).c_str());
    WaypointComponent* waypoint = aObject->AddComponent<WaypointComponent>();
    waypoint->SetType(type);
    waypoint->SetIndex(index);
}
} // namespace CharacterFactories
