/*
 * Builds the player gym level and adds one kinematic platform for each row of Platforms. Each
 * platform gets the cube model and material, a box collider and a mover aimed at start plus
 * offset. At activation the base scene activates first, then the gyms' sky is applied.
 */
#include "game/MovingPlatformTestScene.h"

#include "assets/AssetRegistry.h"
#include "game/LevelEnvironment.h"
#include "gameplay/MovingPlatformComponent.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

namespace
{
using CommonUtilities::Vector3f;

// One platform: where it starts, how fast its mover goes and how far the end lies from the start.
struct PlatformRow
{
    Vector3f myStart;  // cm
    float mySpeed;     // cm per second
    Vector3f myOffset; // cm, end = start + offset
};
// Example: the second row starts at (0, 100, 0) and ends at (2000, 100, 0), 2000 cm along x, at
// 500 cm per second.
constexpr PlatformRow Platforms[] = {
    {{0.0f, 100.0f, 0.0f}, 200.0f, {0.0f, 1000.0f, 0.0f}},
    {{0.0f, 100.0f, 0.0f}, 500.0f, {2000.0f, 0.0f, 0.0f}},
    {{-4000.0f, 100.0f, 0.0f}, 750.0f, {8000.0f, 0.0f, 0.0f}},
};
constexpr Vector3f PlatformScale{5.0f, 0.5f, 5.0f};
// Kept beside PlatformScale by hand; changing the scale does not change the collider, nor the
// other way round.
constexpr Vector3f PlatformHalfExtents{250.0f, 25.0f, 250.0f}; // cm
} // namespace

MovingPlatformTestScene::MovingPlatformTestScene()
{
    LoadLevel("UE_PlayerGym_Level");
    SetName("Moving Platform Test");
    AssetRegistry* registry = AssetRegistry::Get();
    for (const PlatformRow& row : Platforms)
    {
        GameObject* platform = GetGameObjectManager()->CreateGameObject("Moving Platform");
        platform->GetTransform().SetPosition(row.myStart);
        platform->GetTransform().SetScale(PlatformScale);
        auto* mesh = platform->AddComponent<StaticMeshComponent>();
        // Without a registry the mesh has no model or material, but the body, collider and mover
        // are still set up.
        if (registry != nullptr)
        {
            mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_Cube"));
            mesh->SetMaterial(0, registry->GetAsset<MaterialAsset>("M_Cube"));
        }
        // Kinematic, so the body is placed by its mover rather than pushed by simulated forces.
        platform->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        platform->AddComponent<BoxColliderComponent>()->SetHalfExtents(PlatformHalfExtents);
        auto* mover = platform->AddComponent<MovingPlatformComponent>();
        mover->SetSpeed(row.mySpeed);
        // Read back from the transform just set, so the end is row.myStart + row.myOffset.
        mover->SetEndPosition(platform->GetTransform().GetPosition() + row.myOffset);
        // The first leg heads for the end position.
        mover->SetMoveToStart(false);
    }
}

MovingPlatformTestScene::~MovingPlatformTestScene() = default;

void MovingPlatformTestScene::OnActivate(bool aFirstTime)
{
    LevelScene::OnActivate(aFirstTime);
    // The player gym it is built on is lit by this sky; without one the scene has no ambient light.
    ApplyEnvironmentCubemap("T_CubemapGym_C");
}
