#include "scene/Scene.h"

#include <algorithm>

#include "assets/LevelData.h"
#include "engine/Engine.h"
#include "foundation/LogCategories.h"
#include "foundation/Timer.h"
#include "physics/PhysicsEngine.h"
#include "physics/Scene.h"
#include "physics/SceneDesc.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneUIManager.h"

Scene::Scene() : Scene(true) {}

Scene::Scene(bool aWithPhysics) : myHasPhysics(aWithPhysics)
{
    myUIManager = SceneUIManager::Create(*this);
    if (myHasPhysics)
        CreatePhysicsScene();
    myGameObjectManager = std::make_unique<GameObjectManager>(this);
}

Scene::~Scene()
{
    // Components get their OnDestroy while the UI and the physics world still exist.
    myGameObjectManager->DestroyAll();
    myUIManager.reset();
    ReleasePhysicsScene();
    myGameObjectManager.reset();
}

void Scene::Populate(const LevelData& aLevel, PopulateHook, void*)
{
    LogScene.Log(Logger::LogLevel::Error,
                 "Failed to populate scene '{}' from level '{}'! Level population is not available in this build.",
                 myName, aLevel.Name);
}

void Scene::SetName(const char* aName)
{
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
    myUIManager->SetLayout("UI_" + aName + ".json");
    if (!myUIManager->BuildFromLayout())
        LogScene.Log(Logger::LogLevel::Warning, "Failed to create UI for scene '{}'", aName);
}

void Scene::CreatePhysicsScene()
{
    physics::SceneDesc desc;
    desc.name = "Physics Scene";
    desc.StepRate = 1.0f / 30.0f;
    desc.gravity = {0.0f, -1964.0f, 0.0f};
    Engine* engine = Engine::Get();
    PhysicsEngine* physicsEngine = engine != nullptr ? engine->GetPhysicsEngine() : nullptr;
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
            LogScene.Log(Logger::LogLevel::Error, "Failed to step PhysicsScene! StepRate '{}' is not a positive number.",
                         step);
        myHasReportedBadStepRate = true;
        return;
    }

    myAccumulator = std::min(0.5f, myAccumulator + timer->GetUnscaledDeltaTime());
    while (myAccumulator >= step)
    {
        // More than four steps behind: catch up with double steps, which consume twice the time.
        const bool doubled = myAccumulator > 4.0f * step;
        if (doubled)
            myPhysicsScene->SetStepRate(2.0f * step);
        const float consumed = myPhysicsScene->GetStepRate();
        myAccumulator -= consumed > 0.0f ? consumed : step;
        myGameObjectManager->FixedUpdate();
        if (!myPhysicsScene->Step())
            LogScene.Log(Logger::LogLevel::Error, "Failed to step PhysicsScene!");
        myGameObjectManager->PostPhysicsUpdate();
        if (doubled)
            myPhysicsScene->SetStepRate(step);
    }
}
