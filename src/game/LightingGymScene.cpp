/*
 * Runs the lighting test level from its row in the level scene table and adds keyboard controls:
 * ESCAPE pops the current scene, and F spawns a shadow-casting spot light at the camera's pose
 * with a random colour. The camera is looked up on each activation, before the row's activation
 * work, and the update reads it when F is pressed.
 */
#include "game/LightingGymScene.h"

#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/Assert.h"
#include "foundation/Random.h"
#include "gameplay/OneObjectTags.h"
#include "graphics/components/SpotLightComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/SceneManager.h"

namespace
{
constexpr float SpotIntensity = 1000.0f;
constexpr float SpotRange = 2000.0f;   // cm
constexpr float SpotInnerAngle = 0.1f; // radians
constexpr float SpotOuterAngle = 0.6f; // radians
} // namespace

// The level, and the cubemap when it loads, come from the gym's row.
LightingGymScene::LightingGymScene() : RowLevelScene(Row())
{
}

// The constructor hands this to RowLevelScene, which keeps it as a reference, so the "LightGym"
// row must exist in the table.
const LevelSceneRow& LightingGymScene::Row()
{
    const LevelSceneRow* row = FindLevelSceneRow("LightGym");
    VIMO_ASSERT(row != nullptr, "The lighting gym has its row in the level scene table.");
    return *row;
}

LightingGymScene::~LightingGymScene() = default;

void LightingGymScene::OnActivate(bool aFirstTime)
{
    // Looked up before the base activation runs.
    myCamera = GetGameObjectManager()->FindGameObjectWithTag(OneObjectTags::Camera);
    RowLevelScene::OnActivate(aFirstTime);
}

bool LightingGymScene::OnUpdate(float)
{
    InputSystem* input = InputSystem::Get();
    if (input == nullptr)
        return false;
    if (input->IsKeyPressed("ESCAPE"))
    {
        if (Engine* engine = Engine::Get(); engine != nullptr && engine->GetSceneManager() != nullptr)
            engine->GetSceneManager()->Pop(engine->GetSceneManager()->GetCurrentScene());
    }
    if (input->IsKeyPressed("F"))
    {
        GameObject* light = GetGameObjectManager()->CreateGameObject("Spawned SpotLight");
        if (myCamera == nullptr)
            return false;
        auto* spot = light->AddComponent<SpotLightComponent>();
        // Copying the camera's global matrix puts the light at the camera's position and
        // orientation.
        light->GetTransform().SetLocalMatrix(myCamera->GetTransform().GetGlobalMatrix());
        // Drawn in this order, so a seeded run gives the same colours.
        const float red = RandomFloat(0.0f, 1.0f);
        const float green = RandomFloat(0.0f, 1.0f);
        const float blue = RandomFloat(0.0f, 1.0f);
        spot->SetColor({red, green, blue});
        spot->SetIntensity(SpotIntensity);
        spot->SetCastShadows(true);
        spot->SetRange(SpotRange);
        spot->SetInnerAngle(SpotInnerAngle);
        spot->SetOuterAngle(SpotOuterAngle);
    }
    return false;
}
