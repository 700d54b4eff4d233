/*
 * Makes the kick effect object on start as a child of the owner, with the kick mesh and the same
 * effect material in each slot. Show sets a duration, and Update then fades every Tint alpha from
 * 1 to 0 over that time while placing the effect on the owner's r_ball_exp joint.
 */
#include "gameplay/props/AirKickVisualComponent.h"

#include "assets/AssetRegistry.h"
#include "foundation/Vector.h"
#include "graphics/Material.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <algorithm>

namespace
{
// Slots 0 to 3 of the kick mesh all get M_KickEffect.
constexpr int KickMeshSlots = 4;
} // namespace

AirKickVisualComponent::AirKickVisualComponent()
{
    SetPasses(PassUpdate);
}

void AirKickVisualComponent::OnStart()
{
    myKickObject = GetOwner()->GetManager()->CreateGameObject("AirKick");
    myKickObject->AddTag("AirKick");
    StaticMeshComponent* mesh = myKickObject->AddComponent<StaticMeshComponent>();
    if (AssetRegistry* registry = AssetRegistry::Get())
    {
        mesh->SetModel(registry->GetAsset<StaticModelAsset>("SM_KickMesh"));
        std::shared_ptr<MaterialAsset> material = registry->GetAsset<MaterialAsset>("M_KickEffect");
        for (int slot = 0; slot < KickMeshSlots; ++slot)
            mesh->SetMaterial(slot, material);
    }
    // With the effect parented to the owner, the joint matrix set in Update is applied relative to
    // the owner.
    GetOwner()->GetTransform().AddChild(&myKickObject->GetTransform());
}

void AirKickVisualComponent::Update(float aDeltaTime)
{
    // Once the time has run out nothing changes, so the last alpha of 0 and the last placement
    // stay.
    if (!(myRemainingTime > 0.0f) || !myKickObject)
        return;
    myRemainingTime = std::max(myRemainingTime - aDeltaTime, 0.0f);
    // With 0.5 s shown and 0.1 s passed, the alpha is 0.4 / 0.5 = 0.8.
    const float fraction = myTotalTime > 0.0f ? myRemainingTime / myTotalTime : 0.0f;

    if (StaticMeshComponent* mesh = myKickObject->GetComponent<StaticMeshComponent>())
    {
        // Every material on the mesh is faded, not only the first.
        for (Material* material : mesh->GetModel().GetMaterials())
        {
            CommonUtilities::Vector4<float> tint;
            if (material && material->GetParameter("Tint", tint))
            {
                tint.w = fraction;
                material->SetParameter("Tint", tint);
            }
        }
    }
    if (AnimatedMeshComponent* animated = GetOwner()->GetComponent<AnimatedMeshComponent>())
        myKickObject->GetTransform().SetLocalMatrix(animated->GetJointMatrix("r_ball_exp"));
}
