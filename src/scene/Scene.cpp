#include "scene/Scene.h"

#include "assets/LevelData.h"
#include "foundation/LogCategories.h"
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
    // No physics library is linked yet: a scene asked for physics runs without a world.
    LogScene.Log(Logger::LogLevel::Error, "Failed to create physics scene!");
}

void Scene::ReleasePhysicsScene()
{
    myPhysicsScene = nullptr;
}

void Scene::RunFixedSteps()
{
    if (myPhysicsScene == nullptr)
        return;
}
