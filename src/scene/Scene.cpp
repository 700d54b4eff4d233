/*
 * Owns a scene's UI manager, an optional physics world and a GameObjectManager, and ties them
 * together. Update runs the objects, then the UI, then the fixed physics steps, and finally the
 * OnUpdate hook. The destructor destroys every object while the UI and physics still exist. Level
 * population goes to one process-wide function set through SetLevelPopulator. Raycasts, overlaps
 * and sweeps forward to the physics scene, and each hit's actor and shape are mapped back to their
 * owning components through user data.
 */
#include "scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "assets/LevelData.h"
#include "engine/Engine.h"
#include "foundation/LogCategories.h"
#include "foundation/Timer.h"
#include "physics/Actor.h"
#include "physics/PhysicsEngine.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "physics/Shape.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneUIManager.h"

namespace
{
// Atomic load and store let the populator be set and read from different threads without a data
// race. Null means population is unavailable.
std::atomic<Scene::LevelPopulator> ourLevelPopulator = nullptr;

// The components own the wrappers; a wrapper's user pointer names its owner.
PhysicsActorComponent* OwnerOf(const physics::Actor* aActor)
{
    // A null actor gives a null owner. Otherwise the user data is cast unchecked, so it must hold
    // a PhysicsActorComponent.
    return aActor != nullptr ? static_cast<PhysicsActorComponent*>(aActor->GetUserData()) : nullptr;
}

ColliderComponent* OwnerOf(const physics::Shape* aShape)
{
    return aShape != nullptr ? static_cast<ColliderComponent*>(aShape->GetUserData()) : nullptr;
}

void Convert(const physics::QueryHit& aHit, SceneQueryHit& aOut)
{
    // Callers should read position and normal only when hasPosition and hasNormal are set.
    aOut.actorComponent = OwnerOf(aHit.actor);
    aOut.collider = OwnerOf(aHit.shape);
    aOut.position = aHit.position;
    aOut.normal = aHit.normal;
    aOut.hasPosition = aHit.hasPosition;
    aOut.hasNormal = aHit.hasNormal;
}
} // namespace

Scene::Scene() : Scene(true)
{
}

Scene::Scene(bool aWithPhysics) : myHasPhysics(aWithPhysics)
{
    // The UI manager is created before the physics world, and the GameObjectManager last, which
    // receives this scene.
    myUIManager = SceneUIManager::Create(*this);
    if (myHasPhysics)
        CreatePhysicsScene();
    myGameObjectManager = std::make_unique<GameObjectManager>(this);
}

Scene::~Scene()
{
    // Components get their OnDestroy while the UI and the physics world still exist.
    myGameObjectManager->DestroyAll();
    // After the objects are destroyed, teardown goes UI, then physics world, then the manager
    // itself.
    myUIManager.reset();
    ReleasePhysicsScene();
    myGameObjectManager.reset();
}

void Scene::SetLevelPopulator(LevelPopulator aPopulator)
{
    ourLevelPopulator.store(aPopulator);
}

Scene::LevelPopulator Scene::GetLevelPopulator()
{
    return ourLevelPopulator.load();
}

void Scene::Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser)
{
    // Loading once means the populator that is tested is also the one that is called.
    if (const LevelPopulator populator = ourLevelPopulator.load())
    {
        populator(*this, aLevel, aHook, aUser);
        return;
    }
    LogScene.Log(Logger::LogLevel::Error,
                 "Failed to populate scene '{}' from level '{}'! Level population is not available in this build.",
                 myName, aLevel.Name);
}

void Scene::SetName(const char* aName)
{
    // A null name becomes an empty name.
    myName = aName != nullptr ? aName : "";
}

bool Scene::Update(float aDeltaTime)
{
    myGameObjectManager->Update(aDeltaTime);
    myUIManager->Update(aDeltaTime);
    if (myHasPhysics)
        RunFixedSteps();
    return OnUpdate(aDeltaTime);
}

void Scene::LoadUILayout(const std::string& aName)
{
    // For example, "Menu" requests the layout "UI_Menu.json".
    myUIManager->SetLayout("UI_" + aName + ".json");
    if (!myUIManager->BuildFromLayout())
        LogScene.Log(Logger::LogLevel::Warning, "Failed to create UI for scene '{}'", aName);
}

bool Scene::Raycast(const CommonUtilities::Vector3f& aOrigin, const CommonUtilities::Vector3f& aDirection,
                    float aMaxDistance, SceneQueryHit& aOut, int aMask, physics::QueryFilterFunction aFilter) const
{
    // Without a physics world the query reports no hit and leaves aOut untouched.
    if (myPhysicsScene == nullptr)
        return false;
    physics::QueryHit hit;
    if (!myPhysicsScene->Raycast(aOrigin, aDirection, aMaxDistance, &hit, static_cast<std::uint32_t>(aMask), aFilter))
        return false;
    Convert(hit, aOut);
    return true;
}

bool Scene::Overlap(const physics::Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                    const Quaternion& aRotation, SceneOverlapHit& aOut, int aMask,
                    physics::QueryFilterFunction aFilter) const
{
    if (myPhysicsScene == nullptr)
        return false;
    physics::OverlapHit hit;
    if (!myPhysicsScene->Overlap(aGeometry, aPosition, aRotation, &hit, static_cast<std::uint32_t>(aMask), aFilter))
        return false;
    aOut.actorComponent = OwnerOf(hit.actor);
    aOut.collider = OwnerOf(hit.shape);
    return true;
}

bool Scene::SweepSingle(const physics::Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                        const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                        SceneQueryHit& aOut, int aMask, bool aPrecise, physics::QueryFilterFunction aFilter) const
{
    if (myPhysicsScene == nullptr)
        return false;
    physics::QueryHit hit;
    if (!myPhysicsScene->SweepSingle(aGeometry, aPosition, aRotation, aDirection, aDistance, &hit,
                                     static_cast<std::uint32_t>(aMask), aPrecise, aFilter))
        return false;
    Convert(hit, aOut);
    return true;
}

std::size_t Scene::Sweep(const physics::Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                         const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                         SceneQueryHit* aOutHits, std::size_t aMaxHits, int aMask, bool aPrecise,
                         physics::QueryFilterFunction aFilter) const
{
    if (myPhysicsScene == nullptr)
        return 0;
    // A buffer is made only when the caller wants hits. The count is clamped to aMaxHits: 7
    // reported hits with aMaxHits 4 copies and returns 4.
    std::vector<physics::QueryHit> hits(aOutHits != nullptr ? aMaxHits : 0);
    const std::size_t count =
        std::min<std::size_t>(myPhysicsScene->Sweep(aGeometry, aPosition, aRotation, aDirection, aDistance,
                                                    aOutHits != nullptr ? hits.data() : nullptr, aMaxHits,
                                                    static_cast<std::uint32_t>(aMask), aPrecise, aFilter),
                              aMaxHits);
    if (aOutHits != nullptr)
    {
        for (std::size_t i = 0; i < count; ++i)
            Convert(hits[i], aOutHits[i]);
    }
    return count;
}

void Scene::CreatePhysicsScene()
{
    physics::SceneDesc desc;
    desc.name = "Physics Scene";
    desc.StepRate = 1.0f / 30.0f;
    desc.gravity = {0.0f, -1964.0f, 0.0f};
    Engine* engine = Engine::Get();
    PhysicsEngine* physicsEngine = engine != nullptr ? engine->GetPhysicsEngine() : nullptr;
    // On failure myPhysicsScene is null, so the queries and RunFixedSteps do nothing.
    if (physicsEngine == nullptr || !physicsEngine->CreateScene(myPhysicsScene, desc))
    {
        myPhysicsScene = nullptr;
        LogScene.Log(Logger::LogLevel::Error, "Failed to create physics scene!");
    }
}

void Scene::ReleasePhysicsScene()
{
    // Actors still alive keep their world; it goes with the last of them.
    physics::Object::Release(&myPhysicsScene);
    // Cleared here as well, so later calls see no world.
    myPhysicsScene = nullptr;
}

void Scene::RunFixedSteps()
{
    // A scene whose world could not be made runs no steps.
    if (myPhysicsScene == nullptr)
        return;
    Engine* engine = Engine::Get();
    const Timer* timer = engine != nullptr ? engine->GetTimer() : nullptr;
    if (timer == nullptr)
        return;

    const float step = myPhysicsScene->GetDesc().StepRate;
    if (!(step > 0.0f))
    {
        // Stepping by nothing would never empty the accumulator.
        if (!myHasReportedBadStepRate)
            LogScene.Log(Logger::LogLevel::Error,
                         "Failed to step PhysicsScene! StepRate '{}' is not a positive number.", step);
        // The flag limits the error to one report per scene.
        myHasReportedBadStepRate = true;
        return;
    }

    // Capping the backlog at 0.5 s bounds the catch-up after a stall. With a step of 1/30, 0.5 s
    // runs six double steps down to 0.1, then single steps.
    myAccumulator = std::min(0.5f, myAccumulator + timer->GetUnscaledDeltaTime());
    while (myAccumulator >= step)
    {
        // More than four steps behind: catch up with double steps, which consume twice the time.
        const bool doubled = myAccumulator > 4.0f * step;
        if (doubled)
            myPhysicsScene->SetStepRate(2.0f * step);
        // The rate is read back from the scene, with the base step used if that value is not
        // positive.
        const float consumed = myPhysicsScene->GetStepRate();
        myAccumulator -= consumed > 0.0f ? consumed : step;
        // Objects get FixedUpdate before each step and PostPhysicsUpdate after it, even when Step
        // fails.
        myGameObjectManager->FixedUpdate();
        if (!myPhysicsScene->Step())
            LogScene.Log(Logger::LogLevel::Error, "Failed to step PhysicsScene!");
        myGameObjectManager->PostPhysicsUpdate();
        // Restoring the rate keeps the next frame on single steps unless it is again far behind.
        if (doubled)
            myPhysicsScene->SetStepRate(step);
    }
}
