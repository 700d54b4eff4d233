/*
 * In OnStart, creates a separate object named after the owner plus "Shadow", holding a plane mesh
 * with the drop-shadow material. Every Update casts a ray straight down and moves that object onto
 * whatever the ray hit, and OnDestroy destroys it along with its owner. All three work through the
 * pointer kept between these calls, which stays null when the owner had no manager.
 */
#include "gameplay/player/ShadowBeneathComponent.h"

#include "assets/AssetRegistry.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"

#include <string>

using CommonUtilities::Vector3f;

namespace
{
constexpr float ShadowProbeLift = 100.0f;    // cm above the owner the ray starts
constexpr float ShadowProbeLength = 5000.0f; // cm
constexpr std::uint32_t ShadowProbeMask = 0x15;
} // namespace

ShadowBeneathComponent::ShadowBeneathComponent()
{
    SetPasses(PassUpdate);
}

void ShadowBeneathComponent::OnStart()
{
    GameObjectManager* manager = GetOwner()->GetManager();
    if (!manager)
        return;
    const std::string name = GetOwner()->GetName() + "Shadow";
    myShadowObject = manager->CreateGameObject(name.c_str());
    StaticMeshComponent* mesh = myShadowObject->AddComponent<StaticMeshComponent>();
    if (AssetRegistry* registry = AssetRegistry::Get())
    {
        mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_Plane"));
        if (std::shared_ptr<MaterialAsset> material = registry->GetAsset<MaterialAsset>("M_DropShadow"))
            mesh->SetMaterial(0, material);
    }
}

void ShadowBeneathComponent::Update(float)
{
    if (!myShadowObject)
        return;
    const Vector3f position = GetOwner()->GetTransform().GetPosition();
    const Scene* scene = GetOwner()->GetScene();
    // Without a scene or a physics scene there is no probe, and the shadow takes the fallback
    // position far below.
    physics::Scene* physicsScene = scene ? scene->GetPhysicsScene() : nullptr;
    physics::QueryHit hit;
    // The ray starts 100 cm above the owner so that ground level with its feet is still found. For
    // an owner at y 0, the probe runs from y 100 down to y -4900.
    if (physicsScene &&
        physicsScene->Raycast(position + Vector3f(0.0f, ShadowProbeLift, 0.0f), Vector3f(0.0f, -1.0f, 0.0f),
                              ShadowProbeLength, &hit, ShadowProbeMask, physics::LayerFilterNoTriggers) &&
        hit.hasPosition)
        myShadowObject->GetTransform().SetPosition(hit.position + Vector3f(0.0f, 1.0f, 0.0f));
    else
        myShadowObject->GetTransform().SetPosition(position - Vector3f(0.0f, ShadowProbeLength, 0.0f));
}

void ShadowBeneathComponent::OnDestroy()
{
    if (myShadowObject)
        myShadowObject->Destroy();
    myShadowObject = nullptr;
}
