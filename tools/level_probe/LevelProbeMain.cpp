// vimo_level_probe LEVEL: populates the named level ("UE_<name>_Level") headless, as a loading
// scene does (with the level's nav mesh only when the game loads the level into a level scene),
// and prints every object it made (name, tags, components in order with their main
// settings, children indented below their parent), the progress events, then the log of the
// population with the "Engine" and "Scene" categories raised to show their LOG lines. Times and the asset
// folder are left out of the log, so that two runs on any machine print the same text.
//
// Runs from the game's working directory (build/bin, which holds Settings.json).

#include "RunFolder.h"
#include "StderrCapture.h"

#include <SDL.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/AssetTypeRegistration.h"
#include "app/WindowSettings.h"
#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/LevelAsset.h"
#include "audio/components/SoundComponent.h"
#include "engine/VimoWindow.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/Event.h"
#include "foundation/GameLogCategories.h"
#include "foundation/LogManager.h"
#include "foundation/SceneLogCategories.h"
#include "foundation/Timer.h"
#include "game/LevelScene.h"
#include "game/LevelSceneTable.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/population/GameObjectFactories.h"
#include "gameplay/population/LevelPopulator.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/components/DirectionalLightComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/PointLightComponent.h"
#include "graphics/components/SpotLightComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/PhysicsEngine.h"
#include "physics/Shape.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/EventTriggerComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/GameObjectManager.h"
#include "scene/NavMeshAsset.h"
#include "scene/NavMeshComponent.h"
#include "scene/Scene.h"
#include "scene/SceneUIManager.h"
#include "scene/WaypointComponent.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "support/EngineTestAccess.h"
#include "ui/UIManager.h"

namespace
{
// To a hundredth, so that rounding in the transforms does not change the listing.
float Round(float aValue)
{
    // Multiplying by 100, rounding and dividing keeps two decimals: 1.234 becomes 123.4, then 123,
    // then 1.23. Adding 0.0f turns a negative zero into a positive one, so -0.004 prints as 0
    // rather than -0.
    return std::round(aValue * 100.0f) / 100.0f + 0.0f;
}

std::string Vec(const CommonUtilities::Vector3<float>& aValue)
{
    // fmt's plain {} prints the shortest form of each float, so a rounded 1.23 shows as "1.23" and
    // not with trailing zeros as %f would give.
    return fmt::format("({}, {}, {})", Round(aValue.x), Round(aValue.y), Round(aValue.z));
}

std::string MaterialNames(const std::vector<std::shared_ptr<Material>>& someMaterials)
{
    std::string text;
    for (const std::shared_ptr<Material>& material : someMaterials)
        text += (text.empty() ? "" : ", ") + (material ? material->GetName() : std::string("null"));
    return "[" + text + "]";
}

std::string Shape(const ColliderComponent& aCollider)
{
    // A collider without a shape gets its own text instead of a dereference. Layer and mask print
    // in hex.
    const physics::Shape* shape = aCollider.GetShape();
    if (shape == nullptr)
        return "no shape";
    return fmt::format("trigger {}, layer 0x{:x}, mask 0x{:x}", shape->IsTrigger(), shape->GetLayer(),
                       shape->GetMask());
}

std::string Light(const LightComponent& aLight)
{
    // Only the colour goes through Vec's rounding; intensity and range print at full float
    // precision.
    const LightBufferData& data = aLight.GetLightInstance().GetData();
    return fmt::format("colour {}, intensity {}, range {}, shadows {}", Vec(data.myColor), data.myIntensity,
                       data.myRange, aLight.GetLightInstance().GetCastShadows());
}

std::string Describe(Component* aComponent)
{
    // The first cast that succeeds decides the line. A class deriving from another class in this
    // chain must therefore be tested before its base, or it would print under the base's name.
    // Types not matched here print as plain "Component".
    if (auto* mesh = dynamic_cast<StaticMeshComponent*>(aComponent))
    {
        const MeshInstance& model = mesh->GetModel();
        return fmt::format("StaticMesh {} {}{}", model.GetModelAsset() ? model.GetModelAsset()->GetName() : "(none)",
                           MaterialNames(model.GetMaterialList()), model.IsStatic() ? " static" : "");
    }
    if (auto* mesh = dynamic_cast<AnimatedMeshComponent*>(aComponent))
    {
        const auto& asset = mesh->GetMeshInstance().GetModelAsset();
        // Only layer A of the animation player is described: its frame count and its playing and
        // looping flags.
        const AnimationLayer& layer = mesh->GetAnimationPlayer().GetLayerA();
        return fmt::format("AnimatedMesh {} {}, clip of {} frames, {}{}", asset ? asset->GetName() : "(none)",
                           MaterialNames(mesh->GetMeshInstance().GetMaterialList()), layer.myFrames.size(),
                           layer.myPlaying ? "playing" : "paused", layer.myLooping ? ", looping" : "");
    }
    if (auto* light = dynamic_cast<SpotLightComponent*>(aComponent))
        return fmt::format("SpotLight {}, inner {}, outer {}", Light(*light),
                           light->GetLightInstance().GetData().mySpotAngle,
                           light->GetLightInstance().GetData().myConeAngle);
    if (auto* light = dynamic_cast<PointLightComponent*>(aComponent))
        return "PointLight " + Light(*light);
    if (auto* light = dynamic_cast<DirectionalLightComponent*>(aComponent))
        return "DirectionalLight " + Light(*light);
    if (auto* body = dynamic_cast<RigidDynamicComponent*>(aComponent))
        return fmt::format("RigidDynamic{}", body->IsKinematic() ? " kinematic" : "");
    if (dynamic_cast<RigidStaticComponent*>(aComponent))
        return "RigidStatic";
    if (auto* box = dynamic_cast<BoxColliderComponent*>(aComponent))
        return "BoxCollider " + Shape(*box);
    if (auto* sphere = dynamic_cast<SphereColliderComponent*>(aComponent))
        return fmt::format("SphereCollider radius {}, {}", sphere->GetRadius(), Shape(*sphere));
    if (auto* capsule = dynamic_cast<CapsuleColliderComponent*>(aComponent))
        return fmt::format("CapsuleCollider radius {}, half height {}, {}", capsule->GetRadius(),
                           capsule->GetHalfHeight(), Shape(*capsule));
    if (auto* graphs = dynamic_cast<ScriptGraphComponent*>(aComponent))
    {
        std::string text = "ScriptGraph";
        // Graph names keep the order the component stores them in.
        for (const auto& graph : graphs->GetGraphs())
            text += " " + graph->GetName();
        std::vector<std::string> arguments;
        for (const auto& [name, value] : graphs->GetArguments())
            arguments.push_back(name);
        // Argument names are sorted, so the line follows the names and not the order the argument
        // container yields them.
        std::sort(arguments.begin(), arguments.end());
        for (const std::string& name : arguments)
            text += ", argument " + name;
        return text;
    }
    if (auto* sound = dynamic_cast<SoundComponent*>(aComponent))
        return fmt::format("Sound trigger index {}", sound->GetTriggerIndex());
    if (auto* trigger = dynamic_cast<EventTriggerComponent*>(aComponent))
    {
        const std::any& payload = trigger->GetPayload();
        // The payload's value is shown only when it holds an unsigned int, and the type check
        // makes that any_cast unable to throw. A payload of another type shows as ", payload", and
        // an empty one shows nothing.
        const std::string shown = payload.type() == typeid(unsigned int)
                                      ? fmt::format(", payload {}", std::any_cast<unsigned int>(payload))
                                      : (payload.has_value() ? ", payload" : "");
        return fmt::format("EventTrigger '{}'{}", trigger->GetEventName(), shown);
    }
    if (dynamic_cast<CameraComponent*>(aComponent))
        return "Camera";
    if (auto* waypoint = dynamic_cast<WaypointComponent*>(aComponent))
        return fmt::format("Waypoint {} {}", waypoint->GetType(), waypoint->GetIndex());
    if (auto* target = dynamic_cast<PatrolTargetDataComponent*>(aComponent))
        return fmt::format("PatrolTargetData enemy {}, queue {}", target->GetEnemyIndex(), target->GetQueueIndex());
    if (auto* particles = dynamic_cast<ParticleSystemComponent*>(aComponent))
        return fmt::format("ParticleSystem {} emitters",
                           particles->GetParticleSystem() ? particles->GetParticleSystem()->GetEmitters().size() : 0);
    return "Component";
}

// Whether the game loads the level into a level scene, which alone gives it a nav mesh
// (LevelScene::Populate): the rows of the level-scene table. Menus populate their levels without one.
bool LoadsNavMesh(const std::string& aLevelAsset)
{
    // The name must equal a row's myLevel exactly; any level absent from the table is populated
    // without a nav mesh.
    const std::span<const LevelSceneRow> rows = GetLevelSceneRows();
    return std::any_of(rows.begin(), rows.end(),
                       [&](const LevelSceneRow& aRow) { return aLevelAsset == aRow.myLevel; });
}

// The level's nav mesh on an object of its own, made first, as a level scene does before it
// populates: the watchers find it when they start.
void LoadNavMesh(Scene& aScene, AssetRegistry& aRegistry, const std::string& aLevelName)
{
    // The object is made before the lookup, so a missing nav mesh still leaves an empty "NavMesh"
    // object in the listing, with the error in the log.
    GameObject* object = aScene.GetGameObjectManager()->CreateGameObject("NavMesh");
    // The nav mesh asset's name is derived from the level resource's name, not from the
    // command-line argument.
    std::shared_ptr<NavMeshAsset> navMesh = aRegistry.GetAsset<NavMeshAsset>(LevelScene::MakeNavMeshName(aLevelName));
    if (!navMesh)
    {
        LogGame.Log(Logger::LogLevel::Error,
                    "Failed to load Nav Mesh for level '{}'! Does the navmesh exist? Does it have the same name "
                    "(except prefix NM_) as level?",
                    aLevelName);
        return;
    }
    object->AddComponent<NavMeshComponent>()->SetNavMesh(std::move(navMesh));
}

void Print(GameObject& anObject, int aDepth)
{
    // Each depth adds two spaces, and components sit two further spaces in under their object.
    const std::string indent(static_cast<std::size_t>(aDepth) * 2, ' ');
    std::string tags;
    for (const std::string& tag : anObject.GetTags())
        tags += (tags.empty() ? "" : ", ") + tag;
    const CommonUtilities::Vector3<float> position = anObject.GetTransform().GetPosition();
    // The temporary tags string lives until the end of the full expression, so its c_str stays
    // valid for the call.
    std::printf("%s%s at %s%s\n", indent.c_str(), anObject.GetName().c_str(), Vec(position).c_str(),
                tags.empty() ? "" : (" tags [" + tags + "]").c_str());
    for (Component* component : anObject.GetComponents())
        std::printf("%s  - %s\n", indent.c_str(), Describe(component).c_str());
    // Children are listed right after their parent's components, through the transform hierarchy.
    // Because main starts only from parentless objects, each object prints once.
    for (Transform* child : anObject.GetTransform().GetChildren())
        Print(*child->GetGameObject(), aDepth + 1);
}

// Without the clock and the machine's folders.
std::string Portable(const std::string& aLog, const std::string& aRoot)
{
    // The multiline flag lets ^ match at every line start, so each line's leading "[hh:mm:ss]"
    // stamp and one following space are removed. For example, "[12:03:44] Loaded" becomes
    // "Loaded".
    static const std::regex time(R"(^\[\d\d:\d\d:\d\d\] ?)", std::regex::multiline);
    std::string text = std::regex_replace(aLog, time, "");
    // Each occurrence of the asset root becomes "<Assets>". The empty check matters: an empty root
    // would be found at every position and the loop would never end.
    for (std::size_t at = text.find(aRoot); !aRoot.empty() && at != std::string::npos; at = text.find(aRoot, at))
        text.replace(at, aRoot.size(), "<Assets>");
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means a failure to start or load.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vimo_level_probe UE_<Name>_Level\n");
        return 2;
    }
    const std::string levelName = argv[1];
    // This must come before Settings.json is read, because that path is built from the current
    // directory.
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_level_probe: no Settings.json here or in the bin folder beside the tool\n");
        return 1;
    }
    // With overwrite set to 0, a video driver already chosen by the caller is kept. Otherwise SDL
    // uses its offscreen driver, so no window appears.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "vimo_level_probe: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }

    // Script node types and pin enums are registered before any level is populated, so the level's
    // script graphs can be built.
    ScriptNodeLibrary::InstallRegistrars();
    RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
    RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));

    int result = 0;
    std::string root;
    // The registry is made outside the try block, so the teardown at the end destroys it even when
    // the scan throws.
    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    try
    {
        // Settings.json as the game reads it before anything: a file the game refuses, refused alike.
        WindowSettings::Read(std::filesystem::current_path() / "Settings.json");
        registry->ScanAssetFolder();
        // This is the path Portable later replaces with "<Assets>" in the log.
        root = std::filesystem::weakly_canonical(registry->GetRootPath()).string();
    }
    catch (const std::exception& anError)
    {
        std::fprintf(stdout, "the run folder or its asset folder could not be read: %s\n", anError.what());
        // A failure here sets result but does not return. Each later stage checks result and skips
        // its work, while the engine objects and teardown below still run.
        result = 1;
    }

    std::vector<float> progress;
    {
        VimoWindow window;
        // The graphics engine needs a window handle; the size only has to be small.
        window.SetSize({160u, 90u});
        GraphicsEngine* graphics = GraphicsEngine::Create();
        PhysicsEngine physics;
        Timer timer;
        GameObjectFactoryRegistry factories;
        Engine engine;
        // Timer, physics and factories are locals handed to the engine through test access.
        // Publishing makes this engine the global one until Publish(nullptr) below, which runs
        // before these locals are destroyed at the block's end.
        EngineTestAccess::SetTimer(engine, &timer);
        EngineTestAccess::SetPhysicsEngine(engine, &physics);
        EngineTestAccess::SetGameObjectFactoryRegistry(engine, &factories);
        EngineTestAccess::Publish(&engine);
        RegisterGameObjectFactories(factories);
        LevelPopulator::Install();
        // The scene gets the game's UI manager, which builds the level's layout: its graphs fade
        // the layout's visuals in at start, as in the game.
        SceneUIManager::InstallFactory(&UIManager::Create);

        // Short-circuiting means graphics is not initialised when physics fails, and nothing
        // starts after an earlier failure.
        if (result == 0 && (!physics.Initialize() || !graphics->Initialize(window.GetHWND())))
        {
            std::fprintf(stdout, "the physics or graphics engine could not be started\n");
            result = 1;
        }
        // After an earlier failure the level is not looked up at all.
        std::shared_ptr<LevelAsset> level = result == 0 ? registry->GetAsset<LevelAsset>(levelName) : nullptr;
        if (result == 0 && (!level || !level->myResource))
        {
            std::fprintf(stdout, "the level '%s' could not be loaded\n", levelName.c_str());
            result = 1;
        }
        if (result == 0)
        {
            // The listener subscribes before population, so progress events queued during Populate
            // reach it when they are dispatched.
            CommonUtilities::TEventListener listener;
            CommonUtilities::StringId id;
            id.myHash = Scene::EventPopulateProgressId;
            listener.Subscribe(id);
            std::string log;
            {
                // The scene lives in its own block, so it is destroyed before the log prints and
                // before the engines are torn down.
                Scene scene;
                scene.SetName(levelName.c_str());
                // The log of the population itself: start-up and the folder scan say more about the
                // machine than about the level.
                StderrCapture capture("vimo_level_probe");
                LogEngine.myVerbosity = 4;
                LogScene.myVerbosity = 4;
                if (LoadsNavMesh(levelName))
                    LoadNavMesh(scene, *registry, level->myResource->Name);
                scene.Populate(*level->myResource, nullptr, nullptr);
                // Progress events are only queued during Populate; dispatching them here is what
                // lets PollEvent return them.
                CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
                CommonUtilities::Event event;
                while (listener.PollEvent(event))
                    progress.push_back(std::any_cast<Scene::EventPopulateProgress>(event.myPayload).myFraction);
                // Bodies take their kinematic state and colliders their shapes' final form at start.
                scene.Update(1.0f / 60.0f);
                // The capture ends before the listing prints, so the listing does not appear
                // inside the log.
                log = capture.Finish();

                std::printf("Level %s ('%s'): %zu objects\n", levelName.c_str(), level->myResource->Name.c_str(),
                            scene.GetGameObjectManager()->GetGameObjects().size());
                for (GameObject* object : scene.GetGameObjectManager()->GetGameObjects())
                {
                    if (object->GetTransform().GetParent() == nullptr)
                        Print(*object, 0);
                }
                std::printf("Progress:");
                for (float fraction : progress)
                    std::printf(" %s", fmt::format("{}", fraction).c_str());
                std::printf("\n");
            }
            std::printf("Log:\n%s", Portable(log, root).c_str());
        }
        // The scene's level populator and UI factory are cleared before the engines go, so no
        // scene made later would use them.
        Scene::SetLevelPopulator(nullptr);
        SceneUIManager::InstallFactory(nullptr);
        GraphicsEngine::Destroy();
        EngineTestAccess::Publish(nullptr);
    }
    // The registry outlives the scene and the engines, whose assets came from it. SDL shuts down
    // last.
    AssetRegistry::Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return result;
}
