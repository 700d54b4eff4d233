#pragma once
// Turns a loaded level into a scene's game objects: transforms, tags, bodies, script graphs, and
// either the actor's game-object factory or the meshes, lights and colliders the level placed on
// it. Installed as the scene's level populator; may run on a pool worker.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/Scene.h"

class GameObject;
class Material;
struct ComponentDesc;
struct LevelData;
struct LevelMaterialCache;
struct StaticMeshComponentDesc;

class LevelPopulator
{
public:
    // Scene::SetLevelPopulator with Populate.
    static void Install();

    static void Populate(Scene& aScene, const LevelData& aLevel, Scene::PopulateHook aHook, void* aUser);

    // One descriptor's component, on the object or on a child placed by the descriptor's matrix.
    // False only when a mesh's model is missing.
    static bool AddComponentFromDesc(GameObject* aObject, const ComponentDesc& aDesc, const LevelData& aLevel,
                                     LevelMaterialCache& aCache);
    // One entry per material name of the mesh, null where none could be made. Always true.
    static bool ResolveMeshMaterials(const LevelData& aLevel, const StaticMeshComponentDesc& aMesh,
                                     std::string_view aObjectName, std::vector<std::shared_ptr<Material>>& aOut,
                                     LevelMaterialCache& aCache);
    static bool ResolveMeshMaterials(const LevelData& aLevel, const std::vector<std::string>& someNames,
                                     std::string_view aObjectName, std::vector<std::shared_ptr<Material>>& aOut,
                                     LevelMaterialCache& aCache);
};
