/*
 * Builds a scene's game objects from compiled level data. Populate first resolves each level
 * material's master into a LevelMaterialCache, then walks the level objects in order. For each one
 * it creates an object, places it, adds a body for factory-less ones, and copies its tags and
 * script graphs. It then either runs the registered factory with the actor tags and collider
 * bounds, or adds one component per descriptor through AddComponentFromDesc. ResolveMeshMaterials
 * turns material names into shared per-level instances through the same cache, while progress is
 * posted as objects finish and an optional hook may claim each object.
 */
#include "gameplay/population/LevelPopulator.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "assets/AssetRegistry.h"
#include "assets/LevelData.h"
#include "engine/Engine.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/SceneLogCategories.h"
#include "foundation/StringHash.h"
#include "gameplay/population/FactoryAssets.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/LevelMaterialCache.h"
#include "graphics/GameGraphics.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/DirectionalLightComponent.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/GameObjectManager.h"
#include "scene/PopulateProgressGate.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"

using Logger::LogLevel;

namespace
{
// Master names are fixed by the level data; only their hashes are known here.
constexpr std::uint32_t ForwardDefaultHash = 0x77ebb45au;
constexpr std::uint32_t DeferredDefaultHash = 0xf87dba79u;
// The no-material hash counts only where aAllowNoMaterial is true, that is for a mesh's own
// material name, never for a level material's master.
constexpr std::uint32_t DeferredNoMaterialHash = 0xa6c92e30u;

// About pi/180 in float: an angle of 45 from the level becomes about 0.785.
constexpr float SpotDegreesToRadians = 0.0174532924f;

bool IsOn(float aFlag)
{
    // Any value that is not equal to zero, NaN included.
    return aFlag != 0.0f;
}

// Returns null for a hash outside the set, and for the no-material hash unless it is allowed. Its
// callers reach it only after IsDefaultHash has said yes.
std::shared_ptr<Material> DefaultMaterial(std::uint32_t aHash, bool aAllowNoMaterial)
{
    if (aHash == ForwardDefaultHash)
        return GameGraphics::GetForwardDefaultMaterial();
    if (aHash == DeferredDefaultHash)
        return GameGraphics::GetDeferredDefaultMaterial();
    if (aAllowNoMaterial && aHash == DeferredNoMaterialHash)
        return GameGraphics::GetDeferredNoMaterial();
    return nullptr;
}

// Must test the same hashes as DefaultMaterial; otherwise a name would skip the asset lookup and
// still come back null.
bool IsDefaultHash(std::uint32_t aHash, bool aAllowNoMaterial)
{
    return aHash == ForwardDefaultHash || aHash == DeferredDefaultHash ||
           (aAllowNoMaterial && aHash == DeferredNoMaterialHash);
}

// A master by name: the renderer's defaults by hash, otherwise the material asset.
std::shared_ptr<Material> FindMaster(const std::string& aName)
{
    // A master whose name hashes to a forward or deferred default never reaches the asset lookup.
    // One with the no-material hash does, since masters pass false.
    const std::uint32_t hash = CommonUtilities::TStringHash<char>(aName).myHash;
    return IsDefaultHash(hash, false) ? DefaultMaterial(hash, false) : FindFactoryMaterial(aName);
}

// Used when a descriptor's std::any holds a structure other than the one its Type names.
void LogBadPayload(std::int32_t aType, const std::string& anObjectName)
{
    LogScene.Log(
        LogLevel::Error,
        "Failed to add Component! ComponentDesc of Type '{}' does not hold that Type's description. GameObject "
        "'{}'.",
        aType, anObjectName);
}

template <typename MeshComponent, typename ModelAsset, typename Desc>
bool AddMesh(GameObject* aTarget, const Desc& aMesh, const std::string& anObjectName, const char* anAssetType,
             const char* aComponentType, const LevelData& aLevel, LevelMaterialCache& aCache)
{
    // The model is looked up first; without it no materials are resolved and no component is
    // added, and the false return makes Populate log a second warning.
    std::shared_ptr<ModelAsset> model = FindFactoryAsset<ModelAsset>(aMesh.ModelName);
    if (!model)
    {
        LogScene.Log(LogLevel::Warning, "Failed to load {} '{}' for GameObject '{}'! {} will be skipped!", anAssetType,
                     aMesh.ModelName, anObjectName, aComponentType);
        return false;
    }
    // One slot per material name, null where resolving failed; every slot, null or not, is set on
    // the mesh at its index.
    std::vector<std::shared_ptr<Material>> materials;
    LevelPopulator::ResolveMeshMaterials(aLevel, aMesh.Materials, anObjectName, materials, aCache);
    MeshComponent* mesh = aTarget->AddComponent<MeshComponent>();
    mesh->SetModel(std::move(model));
    for (std::size_t i = 0; i < materials.size(); ++i)
        mesh->SetMaterial(static_cast<int>(i), materials[i]);
    return true;
}

void MarkStaticMeshes(Transform& aTransform)
{
    // Marks every StaticMeshComponent on this object and, through the transform's children, on
    // every descendant, including child objects PlacementTarget made for offset descriptors.
    for (Component* component : aTransform.GetGameObject()->GetComponents())
    {
        if (auto* mesh = dynamic_cast<StaticMeshComponent*>(component))
            mesh->SetStatic(true);
    }
    for (Transform* child : aTransform.GetChildren())
        MarkStaticMeshes(*child);
}

// Kind 1 adds a static body, 2 a kinematic dynamic one and 3 a simulated dynamic one; 0 and any
// other value add none. Only factory-less objects get here.
void AddBody(GameObject* aObject, std::int32_t aKind)
{
    switch (aKind)
    {
    case 1:
        aObject->AddComponent<RigidStaticComponent>();
        break;
    case 2:
        aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        break;
    case 3:
        aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(false);
        break;
    default:
        break;
    }
}

void AddScriptGraphs(GameObject* aObject, const LevelObject& aLevelObject)
{
    for (const LevelPropertyGroup& group : aLevelObject.PropertyGroups)
    {
        // One component per property group; when the graph cannot be set, the component is
        // destroyed again and the group's properties are dropped.
        auto* component = aObject->AddComponent<ScriptGraphComponent>();
        if (!component->SetGraph(group.GraphName.c_str()))
        {
            component->Destroy();
            continue;
        }
        const std::shared_ptr<ScriptGraph> graph = component->GetGraph(group.GraphName);
        bool warned = false;
        for (const LevelProperty& property : group.Properties)
        {
            // Exec properties go to the component and the rest to the graph object. When the graph
            // cannot be fetched, those data properties are skipped with one warning for the group.
            if (property.IsExec)
                component->SetVariable(property.Name, property.Value);
            else if (graph)
                SetGraphVariable(*graph, property.Name, property.Value);
            else if (!warned)
            {
                warned = true;
                LogScene.Log(LogLevel::Warning,
                             "Script graph '{}' of GameObject '{}' could not be found after it was set; its variables "
                             "from the level are skipped.",
                             group.GraphName, aObject->GetName());
            }
        }
    }
}

// The descriptor's payload as its Type's structure; null, after the error, when it holds another.
template <typename T>
const T* Payload(const ComponentDesc& aDesc, const std::string& anObjectName)
{
    const T* payload = std::any_cast<T>(&aDesc.Desc);
    if (payload == nullptr)
        LogBadPayload(aDesc.Type, anObjectName);
    return payload;
}

// Only the collider descriptors reach a factory, as bounds in descriptor order; a bounds entry
// leaves the floats its shape does not use at 0.
std::vector<FactoryBounds> CollectBounds(const LevelObject& aLevelObject)
{
    // Other descriptor types are ignored here, and a collider whose payload does not match its
    // Type is logged and left out. A sphere of radius 2 becomes {matrix, Sphere, 2, 0, 0}; a
    // capsule becomes {matrix, Capsule, radius, half-height, 0}.
    std::vector<FactoryBounds> bounds;
    for (const ComponentDesc& desc : aLevelObject.Components)
    {
        if (desc.Type == ComponentDescType::Box)
        {
            if (const auto* box = Payload<BoxComponentDesc>(desc, aLevelObject.Name))
                bounds.push_back(
                    {desc.LocalMatrix, FactoryBounds::Box, box->HalfExtents.x, box->HalfExtents.y, box->HalfExtents.z});
        }
        else if (desc.Type == ComponentDescType::Sphere)
        {
            if (const auto* sphere = Payload<SphereComponentDesc>(desc, aLevelObject.Name))
                bounds.push_back({desc.LocalMatrix, FactoryBounds::Sphere, sphere->Radius, 0.0f, 0.0f});
        }
        else if (desc.Type == ComponentDescType::Capsule)
        {
            if (const auto* capsule = Payload<CapsuleComponentDesc>(desc, aLevelObject.Name))
                bounds.push_back(
                    {desc.LocalMatrix, FactoryBounds::Capsule, capsule->Radius, capsule->HalfHeight, 0.0f});
        }
    }
    return bounds;
}

// FactoryInfo only points into the local bounds vector and the caller's tag array, so both must
// stay alive through the Create call; the bounds are freed when this returns. The result is false
// when there is no engine or registry, or when Create returns false.
bool RunFactory(GameObject* aObject, const LevelObject& aLevelObject, std::vector<const char*>& someTags)
{
    std::vector<FactoryBounds> bounds = CollectBounds(aLevelObject);
    FactoryInfo info;
    info.myTagCount = someTags.size();
    info.myTags = someTags.data();
    info.myBoundsCount = bounds.size();
    info.myBounds = bounds.data();
    const Engine* engine = Engine::Get();
    GameObjectFactoryRegistry* registry = engine != nullptr ? engine->GetGameObjectFactoryRegistry() : nullptr;
    return registry != nullptr && registry->Create(aObject, aLevelObject.FactoryId.c_str(), &info);
}

void PostProgress(std::size_t aProcessed, std::size_t aTotal)
{
    // Roughly once per percent of the objects, every object below a hundred; in float, as the
    // loading screens were tuned with.
    const float processed = static_cast<float>(aProcessed);
    const float step = std::max(static_cast<float>(aTotal) / 100.0f, 0.01f);
    if (!(std::fmod(processed, step) < 1.0f))
        return;
    // Behind a loading screen, at each quarter this waits for the screen to draw the progress so far.
    PopulateProgressGate::Post(processed / static_cast<float>(aTotal));
}
} // namespace

void LevelPopulator::Install()
{
    Scene::SetLevelPopulator(&LevelPopulator::Populate);
}

void LevelPopulator::Populate(Scene& aScene, const LevelData& aLevel, Scene::PopulateHook aHook, void* aUser)
{
    LogEngine.Log(LogLevel::Log, "[Scene]: Populate Starting...");
    // The UI layout is loaded by the level's name before any object exists.
    aScene.LoadUILayout(aLevel.Name);

    LevelMaterialCache cache;
    // Keyed by the level material's name, not the master's: two level materials with one master
    // look it up twice, and a master that is not found is stored as null.
    for (const auto& [name, material] : aLevel.Materials)
        cache.myMasters[name] = FindMaster(material.MasterMaterial);

    GameObjectManager& objects = *aScene.GetGameObjectManager();
    const std::size_t total = aLevel.Objects.size();
    std::size_t processed = 0;
    std::size_t staticCount = 0;
    std::vector<const char*> tags;
    for (const LevelObject& levelObject : aLevel.Objects)
    {
        GameObject* object = objects.CreateGameObject(levelObject.Name.c_str());
        // Decided from the level data before anything is added: no actor tags, tags, factory or
        // script groups, and a body kind of 0 or 1. Such an object has its static meshes marked at
        // the end of the iteration, unless the hook claims it.
        const bool isStatic =
            levelObject.ActorTags.empty() && levelObject.Tags.empty() && levelObject.FactoryId.empty() &&
            (levelObject.BodyType == 0 || levelObject.BodyType == 1) && levelObject.PropertyGroups.empty();
        object->GetTransform().SetLocalMatrix(levelObject.WorldMatrix);
        // Only factory-less objects get a body from BodyType; for a factory object it is not read
        // here.
        if (levelObject.FactoryId.empty())
            AddBody(object, levelObject.BodyType);

        // One buffer serves every object and is cleared so no pointer of the previous object
        // remains. It holds c_str pointers into this object's ActorTags, which stay valid while
        // aLevel lives.
        tags.clear();
        for (const std::string& tag : levelObject.ActorTags)
            tags.push_back(tag.c_str());
        // Tags go onto the object; ActorTags reach only the factory.
        for (const std::string& tag : levelObject.Tags)
            object->AddTag(tag.c_str());
        // Script graphs are added before the factory runs, so a failed factory destroys them along
        // with the object.
        AddScriptGraphs(object, levelObject);

        if (!levelObject.FactoryId.empty())
        {
            // A failed factory destroys the object and skips the rest of the iteration, so the
            // object is neither counted for progress nor offered to the hook.
            if (!RunFactory(object, levelObject, tags))
            {
                std::string joined;
                for (const std::string& tag : levelObject.ActorTags)
                    joined += tag + ", ";
                LogScene.Log(LogLevel::Error,
                             "Failed to create GameObject '{}' with FactoryID '{}' and actor tags '{}'!",
                             levelObject.Name, levelObject.FactoryId, joined);
                object->Destroy();
                continue;
            }
        }
        else
        {
            for (const ComponentDesc& desc : levelObject.Components)
            {
                // AddComponentFromDesc returns false only when a mesh's model is missing; it logs
                // every other failure itself and returns true.
                if (!AddComponentFromDesc(object, desc, aLevel, cache))
                    LogScene.Log(LogLevel::Warning, "Failed to add a component of type '{}' to GameObject '{}'",
                                 desc.Type, levelObject.Name);
            }
        }

        ++processed;
        PostProgress(processed, total);
        // A hook returning true claims the object: it is not counted or marked static even when
        // isStatic holds.
        if (aHook != nullptr && aHook(object, aUser))
            continue;
        if (isStatic)
        {
            ++staticCount;
            MarkStaticMeshes(object->GetTransform());
        }
    }

    // An empty level has no static objects to speak of: 0 rather than 0 / 0.
    const float staticPercentage =
        total == 0 ? 0.0f : static_cast<float>(staticCount) * 100.0f / static_cast<float>(total);
    // The percentage is taken over all level objects, with objects whose factory failed still in
    // the divisor.
    LogEngine.Log(LogLevel::Log, "[Scene]: Static object percentage {}%.", staticPercentage);
    LogEngine.Log(LogLevel::Log, "[Scene]: Populate Finished!");
}

// Every descriptor lands on the placement target: the object itself for an identity LocalMatrix, a
// new child otherwise. Only a missing mesh model returns false; an invalid Type or a mismatched
// payload logs an error and returns true.
bool LevelPopulator::AddComponentFromDesc(GameObject* aObject, const ComponentDesc& aDesc, const LevelData& aLevel,
                                          LevelMaterialCache& aCache)
{
    const std::string& objectName = aObject->GetName();
    // Made before the Type is read, so an unusable descriptor may leave an empty child behind.
    GameObject* target = PlacementTarget(aObject, aDesc.LocalMatrix);
    switch (aDesc.Type)
    {
    case ComponentDescType::StaticMesh:
        if (const auto* mesh = std::any_cast<StaticMeshComponentDesc>(&aDesc.Desc))
            return AddMesh<StaticMeshComponent, StaticModelAsset>(target, *mesh, objectName, "StaticModelAsset",
                                                                  "StaticMeshComponent", aLevel, aCache);
        break;
    case ComponentDescType::AnimatedMesh:
        if (const auto* mesh = std::any_cast<AnimatedMeshComponentDesc>(&aDesc.Desc))
            return AddMesh<AnimatedMeshComponent, AnimatedModelAsset>(target, *mesh, objectName, "AnimatedModelAsset",
                                                                      "AnimatedMeshComponent", aLevel, aCache);
        break;
    case ComponentDescType::PointLight:
        if (const auto* light = std::any_cast<PointLightComponentDesc>(&aDesc.Desc))
        {
            auto* component = target->AddComponent<PointLightComponent>();
            component->SetColor(light->Color);
            component->SetIntensity(light->Intensity);
            component->SetRange(light->Range);
            component->SetCastShadows(IsOn(light->CastShadows));
            return true;
        }
        break;
    case ComponentDescType::SpotLight:
        if (const auto* light = std::any_cast<SpotLightComponentDesc>(&aDesc.Desc))
        {
            auto* component = target->AddComponent<SpotLightComponent>();
            component->SetColor(light->Color);
            component->SetIntensity(light->Intensity);
            component->SetRange(light->Range);
            // Inner and outer angles arrive in degrees; 30 becomes about 0.524 radians.
            component->SetInnerAngle(light->InnerAngle * SpotDegreesToRadians);
            component->SetOuterAngle(light->OuterAngle * SpotDegreesToRadians);
            component->SetCastShadows(IsOn(light->CastShadows));
            return true;
        }
        break;
    case ComponentDescType::DirectionalLight:
        if (const auto* light = std::any_cast<DirectionalLightComponentDesc>(&aDesc.Desc))
        {
            auto* component = target->AddComponent<DirectionalLightComponent>();
            // When the target is the object itself, this replaces its level name as well.
            target->AddTag("DirectionalLight");
            target->SetName("DirectionalLight");
            component->SetColor(light->Color);
            component->SetIntensity(light->Intensity);
            component->SetCastShadows(IsOn(light->CastShadows));
            return true;
        }
        break;
    case ComponentDescType::Box:
        if (const auto* box = std::any_cast<BoxComponentDesc>(&aDesc.Desc))
        {
            target->AddComponent<BoxColliderComponent>()->SetHalfExtents(box->HalfExtents);
            return true;
        }
        break;
    case ComponentDescType::Sphere:
        if (const auto* sphere = std::any_cast<SphereComponentDesc>(&aDesc.Desc))
        {
            target->AddComponent<SphereColliderComponent>()->SetRadius(sphere->Radius);
            return true;
        }
        break;
    case ComponentDescType::Capsule:
        if (const auto* capsule = std::any_cast<CapsuleComponentDesc>(&aDesc.Desc))
        {
            auto* component = target->AddComponent<CapsuleColliderComponent>();
            component->SetHalfHeight(capsule->HalfHeight);
            component->SetRadius(capsule->Radius);
            return true;
        }
        break;
    default:
        LogScene.Log(LogLevel::Error, "Failed to add Component! ComponentDesc had invalid Type '{}'. GameObject '{}'.",
                     aDesc.Type, objectName);
        return true;
    }
    LogBadPayload(aDesc.Type, objectName);
    return true;
}

// Forwards the mesh descriptor's name list to the overload below.
bool LevelPopulator::ResolveMeshMaterials(const LevelData& aLevel, const StaticMeshComponentDesc& aMesh,
                                          std::string_view aObjectName, std::vector<std::shared_ptr<Material>>& aOut,
                                          LevelMaterialCache& aCache)
{
    return ResolveMeshMaterials(aLevel, aMesh.Materials, aObjectName, aOut, aCache);
}

// aOut ends with one slot per name, null where anything failed. The function returns true in every
// case and reports failures only as warnings.
bool LevelPopulator::ResolveMeshMaterials(const LevelData& aLevel, const std::vector<std::string>& someNames,
                                          std::string_view aObjectName, std::vector<std::shared_ptr<Material>>& aOut,
                                          LevelMaterialCache& aCache)
{
    aOut.assign(someNames.size(), nullptr);
    for (std::size_t i = 0; i < someNames.size(); ++i)
    {
        const std::string& name = someNames[i];
        const auto levelMaterial = aLevel.Materials.find(name);
        if (levelMaterial == aLevel.Materials.end())
        {
            // A name that is not a level material is a renderer default by hash, with the
            // no-material one allowed here, or else a material asset of that name.
            const std::uint32_t hash = CommonUtilities::TStringHash<char>(name).myHash;
            aOut[i] = IsDefaultHash(hash, true) ? DefaultMaterial(hash, true) : FindFactoryMaterial(name);
            if (!aOut[i])
                LogScene.Log(LogLevel::Warning,
                             "Failed to load MaterialAsset '{}' for GameObject '{}'! Material at index '{}' will be "
                             "nullptr!",
                             name, aObjectName, i);
            continue;
        }

        const BinaryLevelMaterial& description = levelMaterial->second;
        // The pre-pass looked every master up once; a cache filled elsewhere may lack it.
        std::shared_ptr<Material> master;
        // A cached null master is found and stays null, so a missing master is looked up at most
        // once per name.
        if (const auto cached = aCache.myMasters.find(name); cached != aCache.myMasters.end())
            master = cached->second;
        else
            master = aCache.myMasters[name] = FindMaster(description.MasterMaterial);
        if (!master)
        {
            LogScene.Log(LogLevel::Warning,
                         "Failed to load Master Material Asset '{}' for Material Instance '{}' for GameObject '{}'! "
                         "Material at index '{}' will be nullptr!",
                         description.MasterMaterial, name, aObjectName, i);
            continue;
        }

        std::shared_ptr<Material> instance;
        // Each level material name gets one instance, shared by every mesh that names it. A failed
        // copy caches nothing, so the next mesh naming it tries again.
        if (const auto cached = aCache.myInstances.find(name); cached != aCache.myInstances.end())
            instance = cached->second;
        else
        {
            auto made = std::make_shared<Material>();
            if (!GameGraphics::CreateMaterialInstance(*master, name, *made))
            {
                LogScene.Log(LogLevel::Warning,
                             "Failed to copy Master Material Asset '{}' into Material Instance '{}' for GameObject "
                             "'{}'! Material at index '{}' will be nullptr!",
                             description.MasterMaterial, name, aObjectName, i);
                continue;
            }
            instance = aCache.myInstances[name] = std::move(made);
        }

        // Textures and parameters are applied each time the name is resolved, so a cached instance
        // gets the same values set again.
        const std::pair<const std::string*, const char*> textures[] = {
            {&description.AlbedoTexture, "AlbedoTexture"},
            {&description.NormalTexture, "NormalTexture"},
            {&description.MaterialTexture, "MaterialTexture"},
            {&description.EffectsTexture, "EffectsTexture"},
        };
        for (const auto& [textureName, slot] : textures)
        {
            // An empty name is a slot the level left to the master, not a missing file.
            if (textureName->empty())
                continue;
            // A texture asset that cannot be found is skipped without a warning, leaving that slot
            // of the instance as it was.
            if (std::shared_ptr<TextureAsset> texture = FindFactoryAsset<TextureAsset>(*textureName))
                instance->SetTexture(slot, std::move(texture));
        }

        // +infinity marks a parameter the level left unset; anything else, NaN too, applies.
        const auto isSet = [](float aValue) { return aValue != BinaryLevelMaterial::Unset; };
        // Vector parameters are judged by their x alone: a Tint whose x is unset is skipped whole,
        // even if y, z and w are set.
        if (isSet(description.EmissionStrength))
            instance->SetParameter<float>("EmissionStrength", description.EmissionStrength);
        if (isSet(description.EmissionTint.x))
            instance->SetParameter<CommonUtilities::Vector3<float>>("EmissionTint", description.EmissionTint);
        if (isSet(description.Tint.x))
            instance->SetParameter<CommonUtilities::Vector4<float>>("Tint", description.Tint);
        aOut[i] = std::move(instance);
    }
    return true;
}
