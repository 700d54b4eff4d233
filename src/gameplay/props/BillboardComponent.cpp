/*
 * Keeps a separate plane object, made on the first SetMaterial, at the owner's position and turned
 * toward the camera that OnStart finds by tag. Without a camera the component destroys itself, and
 * OnDestroy removes the plane.
 */
#include "gameplay/props/BillboardComponent.h"

#include "assets/AssetRegistry.h"
#include "foundation/GameLogCategories.h"
#include "gameplay/OneObjectTags.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <numbers>

using Logger::LogLevel;

namespace
{
// Uniform scale applied to SM_Plane each time a material is set.
constexpr float PlaneScale = 0.55f;
} // namespace

BillboardComponent::BillboardComponent()
{
    SetPasses(PassUpdate);
}

void BillboardComponent::SetMaterial(const std::string& aMaterialName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    // Later calls reuse the existing plane and only swap its material.
    if (!myPlane)
    {
        myPlane = GetOwner()->GetManager()->CreateGameObject("Billboard");
        StaticMeshComponent* mesh = myPlane->AddComponent<StaticMeshComponent>();
        if (registry)
            mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_Plane"));
    }
    if (StaticMeshComponent* mesh = myPlane->GetComponent<StaticMeshComponent>(); mesh && registry)
        mesh->SetMaterial(0, registry->GetAsset<MaterialAsset>(aMaterialName));
    myPlane->GetTransform().SetScale({PlaneScale, PlaneScale, PlaneScale});
}

void BillboardComponent::OnStart()
{
    myCamera = GetOwner()->GetManager()->FindGameObjectWithTag(OneObjectTags::Camera);
    if (!myCamera)
    {
        LogGame.Log(LogLevel::Error, "No Camera was found in scene! Destroying BillboardComponent on gameobject {}",
                    GetOwner()->GetName());
        // Destroys only this component; the owner object stays.
        Destroy();
    }
}

void BillboardComponent::Update(float /*aDeltaTime*/)
{
    // Without a SetMaterial call there is no plane, and the update does nothing.
    if (!myCamera || !myPlane)
        return;
    Transform& plane = myPlane->GetTransform();
    plane.SetPosition(GetOwner()->GetTransform().GetPosition());
    plane.LookAt(myCamera->GetTransform().GetPosition(), {0.0f, 1.0f, 0.0f});
    // The quarter turn of pi/2 about local X is applied after LookAt, so it is relative to the
    // aimed orientation.
    plane.RotateLocal(CommonUtilities::Vector3f(std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f));
}

void BillboardComponent::OnDestroy()
{
    if (myPlane)
    {
        myPlane->Destroy();
        myPlane = nullptr;
    }
}
