/*
 * Builds menu scenes from a level asset. LoadMenu names the scene and fetches the level. Populate
 * clears existing objects, adds an active camera, loads the UI layout named after the level, and
 * then hands the level to the base population. On activation the mouse is freed and the backdrop
 * is shown: the menu sky's cubemap or none, always with distance fog off.
 */
#include "game/MenuScene.h"

#include "assets/AssetRegistry.h"
#include "assets/LevelAsset.h"
#include "assets/LevelData.h"
#include "engine/InputSystem.h"
#include "foundation/GameLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/components/CameraComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

MenuScene::MenuScene() = default;

MenuScene::~MenuScene() = default;

void MenuScene::LoadMenu(const char* aLevelAssetName)
{
    SetName(aLevelAssetName);
    AssetRegistry* registry = AssetRegistry::Get();
    const std::shared_ptr<LevelAsset> level = registry ? registry->GetAsset<LevelAsset>(aLevelAssetName) : nullptr;
    // A missing registry, asset or loaded resource logs an error and leaves the scene renamed but
    // unpopulated.
    if (!level || !level->myResource)
    {
        LogGame.Log(Logger::LogLevel::Error, "Failed to load menu '{}'! Does the file exist?", aLevelAssetName);
        return;
    }
    Populate(*level->myResource, nullptr, nullptr);
}

void MenuScene::Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser)
{
    // Clearing first means a repeated Populate replaces the scene's objects instead of adding to
    // them.
    GetGameObjectManager()->DestroyAll();
    GameObject* camera = GetGameObjectManager()->CreateGameObject("Camera");
    camera->AddComponent<CameraComponent>()->SetActive(true);
    LoadUILayout(aLevel.Name);
    Scene::Populate(aLevel, aHook, aUser);
}

void MenuScene::OnActivate(bool)
{
    if (InputSystem* input = InputSystem::Get())
        input->SetMouseLock(MouseLockMode::Free);
    ShowBackdrop();
}

void MenuScene::ShowBackdrop() const
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    if (graphics == nullptr)
        return;
    AssetRegistry* registry = AssetRegistry::Get();
    // Any other backdrop, or no registry, sets a null cubemap.
    const bool sky = myBackdrop == Backdrop::MenuSky && registry != nullptr;
    graphics->SetEnvironmentCubemap(sky ? registry->GetAsset<TextureAsset>(SkyCubemap) : nullptr);
    graphics->myDistanceFog = 0;
}
