/*
 * Builds the LevelData entirely in memory, with no file behind it. Four material instances,
 * "MI_Generated_0" to "_3", alternate between two master materials, and their red tint rises in
 * steps of 0.2. Objects fill a grid 50 wide with a spacing of 100. Every tenth object (9, 19, 29,
 * …) takes a factory id, tags and a box collider. Every other object becomes a static mesh with
 * one of the four materials and a box, and those with an index that is a multiple of 100 also get
 * a point light.
 */
#pragma once
// A level of many objects for the threaded test: rows of static meshes over a handful of shared
// level materials, colliders, lights, and every tenth object a factory actor.

#include <any>
#include <string>

#include "assets/LevelData.h"

namespace PopulationTest
{
// A count of zero gives a level with its four materials and no objects.
inline LevelData GeneratedLevel(std::size_t anObjectCount)
{
    LevelData level;
    level.Name = "Generated";
    for (int i = 0; i < 4; ++i)
    {
        BinaryLevelMaterial material;
        // Even indices use "M_LevelMaster" and odd indices use "M_DeferredDefault". The red tint
        // is 0, 0.2, 0.4 and 0.6 for i = 0 to 3.
        material.MasterMaterial = i % 2 == 0 ? "M_LevelMaster" : "M_DeferredDefault";
        material.Tint = {0.2f * static_cast<float>(i), 0.5f, 0.5f, 1.0f};
        level.Materials["MI_Generated_" + std::to_string(i)] = material;
    }
    const char* const factories[] = {"Waypoint", "EventTrigger", "HazardFloor", "CheckpointTrigger", "Chrystal"};
    for (std::size_t i = 0; i < anObjectCount; ++i)
    {
        LevelObject object;
        object.Name = "Object " + std::to_string(i);
        // Elements 12 and 14 place the object. For i = 123 they are 100 * (123 % 50) = 2300 and
        // 100 * (123 / 50) = 200, so objects 0 to 49 share the first row.
        object.WorldMatrix[12] = 100.0f * static_cast<float>(i % 50);
        object.WorldMatrix[14] = 100.0f * static_cast<float>(i / 50);
        ComponentDesc collider;
        collider.Type = ComponentDescType::Box;
        collider.Desc = BoxComponentDesc{{50.0f, 50.0f, 50.0f}};
        if (i % 10 == 9)
        {
            // The factory cycles every 50 objects: i = 9 gives "Waypoint", 19 gives
            // "EventTrigger", 49 gives "Chrystal", and 59 gives "Waypoint" again.
            const std::string id = factories[(i / 10) % 5];
            object.FactoryId = id;
            object.ActorTags = {"Factory: " + id, "Index_" + std::to_string(i), "Event:GENERATED",
                                "CheckpointIndex:" + std::to_string(i), "Skill:AirKick"};
            object.Components.push_back(collider);
        }
        else
        {
            object.BodyType = 1;
            ComponentDesc mesh;
            mesh.Type = ComponentDescType::StaticMesh;
            // i % 4 matches the four materials made above, so every mesh object shares one of
            // them.
            mesh.Desc = StaticMeshComponentDesc{"SM_Cube", {"MI_Generated_" + std::to_string(i % 4)}};
            object.Components.push_back(mesh);
            object.Components.push_back(collider);
            // A multiple of 100 always has i % 10 == 0, so a light never lands on a factory
            // object. Lights go on objects 0, 100, 200 and so on.
            if (i % 100 == 0)
            {
                ComponentDesc light;
                light.Type = ComponentDescType::PointLight;
                light.Desc = PointLightComponentDesc{{1.0f, 0.8f, 0.6f}, 2.0f, 0.0f, 600.0f, 0.0f};
                // Element 13 of the light's local matrix offsets it 200 from its object.
                light.LocalMatrix[13] = 200.0f;
                object.Components.push_back(light);
            }
        }
        level.Objects.push_back(std::move(object));
    }
    return level;
}
} // namespace PopulationTest
