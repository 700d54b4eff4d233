/*
 * Makes the after-image trail. Initialize builds a pool of hidden ghost objects, each with a
 * frozen-pose AnimatedMeshComponent and one material instance shared by all its parts, whose Tint
 * alpha carries the fade. Each Update lowers every ghost's alpha. While the component is active,
 * Update also calls TakeSnapshot once per interval to copy the owner's matrix and joint poses into
 * the next ghost in turn and reset that ghost's alpha to 1. OnStart fills the pool with defaults
 * when Initialize was not called first, and OnDestroy destroys the ghosts.
 */
#include "gameplay/props/AfterImageComponent.h"

#include "assets/AssetRegistry.h"
#include "foundation/Assert.h"
#include "foundation/GameLogCategories.h"
#include "foundation/Vector.h"
#include "graphics/GameGraphics.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/records/AnimationBuffer.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

using Logger::LogLevel;

namespace
{
// All parts of a ghost share one instance, so the first material stands for the whole ghost.
// Returns null when there is no mesh or no material.
Material* FirstMaterial(GameObject* aGhost)
{
    AnimatedMeshComponent* mesh = aGhost ? aGhost->GetComponent<AnimatedMeshComponent>() : nullptr;
    if (!mesh)
        return nullptr;
    const std::vector<Material*> materials = mesh->GetMeshInstance().GetMaterials();
    return materials.empty() ? nullptr : materials.front();
}

// Only a material that already has a Tint parameter is changed.
void SetAlpha(Material* aMaterial, float anAlpha)
{
    CommonUtilities::Vector4<float> tint;
    if (aMaterial && aMaterial->GetParameter("Tint", tint))
    {
        tint.w = anAlpha;
        aMaterial->SetParameter("Tint", tint);
    }
}
} // namespace

AfterImageComponent::AfterImageComponent()
{
    SetPasses(PassUpdate);
}

float AfterImageComponent::GetGhostAlpha(GameObject* aGhost)
{
    CommonUtilities::Vector4<float> tint;
    Material* material = FirstMaterial(aGhost);
    if (!material || !material->GetParameter("Tint", tint))
        return -1.0f;
    return tint.w;
}

void AfterImageComponent::Initialize(float aLifetime, float anInterval, const std::string& aModelName)
{
    // This is set before validation, so even a refused call keeps OnStart from initializing with
    // defaults.
    myIsInitializeCalled = true;
    // The negated comparison also refuses a NaN interval.
    if (aLifetime < 0.0f || !(anInterval > 0.0f))
    {
        LogGame.Log(LogLevel::Warning,
                    "[AfterImageComponent]: Failed to initialize after-images on '{}'! Lifetime {} must be 0 or more "
                    "and interval {} above 0.",
                    GetOwner()->GetName(), aLifetime, anInterval);
        return;
    }
    myLifetime = aLifetime;
    myInterval = anInterval;
    // Lifetime 0.5 with interval 0.25 gives ceil(2) = 2 ghosts, so each ghost fades out before its
    // turn comes again; a lifetime of 0 gives no ghosts at all.
    const int count = static_cast<int>(std::ceil(aLifetime / anInterval));

    AssetRegistry* registry = AssetRegistry::Get();
    // A missing registry or asset leaves model or master null, and the ghosts are still made.
    std::shared_ptr<AnimatedModelAsset> model = registry ? registry->GetAsset<AnimatedModelAsset>(aModelName) : nullptr;
    std::shared_ptr<MaterialAsset> master = registry ? registry->GetAsset<MaterialAsset>("M_AfterImage") : nullptr;

    for (int i = 0; i < count; ++i)
    {
        GameObject* ghost = GetOwner()->GetManager()->CreateGameObject("AfterImage");
        AnimatedMeshComponent* mesh = ghost->AddComponent<AnimatedMeshComponent>();
        // Frozen and paused, so the ghost holds the joints TakeSnapshot gives it instead of
        // animating.
        mesh->SetPoseFrozen(true);
        mesh->SetModel(model);
        mesh->GetAnimationPlayer().Pause();
        if (master)
        {
            auto instance = std::make_shared<Material>();
            // One instance per ghost, so each ghost fades on its own; every part of the mesh
            // points at it.
            if (GameGraphics::CreateMaterialInstance(*master, "AfterImage", *instance))
            {
                const std::size_t parts = mesh->GetMeshInstance().GetMaterialList().size();
                for (std::size_t part = 0; part < parts; ++part)
                    mesh->SetMaterial(part, instance);
                instance->SetParameter("Tint", CommonUtilities::Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
            }
        }
        // Hidden until the ghost's first snapshot.
        mesh->SetHidden(true);
        myCopies.push_back(ghost);
    }
}

void AfterImageComponent::OnStart()
{
    if (!myIsInitializeCalled)
        Initialize(1.0f, 0.1f, "SK_Player");
}

void AfterImageComponent::Update(float aDeltaTime)
{
    for (GameObject* ghost : myCopies)
    {
        // With lifetime 1 at 60 updates a second, the alpha drops by about 0.0167 each update and
        // reaches 0 after one second. Ghosts without a Tint, or with a negative alpha, are
        // skipped.
        Material* material = FirstMaterial(ghost);
        CommonUtilities::Vector4<float> tint;
        if (!material || !material->GetParameter("Tint", tint) || tint.w < 0.0f)
            continue;
        // A lifetime of 0 fades a ghost at once.
        tint.w = myLifetime > 0.0f ? std::clamp(tint.w - aDeltaTime / myLifetime, 0.0f, 1.0f) : 0.0f;
        material->SetParameter("Tint", tint);
    }

    // The timer keeps counting while inactive, so after Activate the first snapshot comes on the
    // next update once an interval has passed.
    mySpawnTimer += aDeltaTime;
    if (myIsActive && mySpawnTimer >= myInterval)
    {
        TakeSnapshot();
        // Reset to 0 rather than reduced by the interval, so the time past the interval is
        // dropped.
        mySpawnTimer = 0.0f;
    }
}

void AfterImageComponent::TakeSnapshot()
{
    if (myCopies.empty())
        return;
    VIMO_ASSERT(myNextCopy >= 0 && static_cast<std::size_t>(myNextCopy) < myCopies.size(),
                "The next after-image is one of the copies made.");
    GameObject* ghost = myCopies[static_cast<std::size_t>(myNextCopy)];
    if (!ghost)
        return;
    // Round robin: with 3 ghosts the snapshots go to 0, 1, 2, 0 and so on, reusing the oldest
    // ghost.
    myNextCopy = (myNextCopy + 1) % static_cast<std::int32_t>(myCopies.size());

    ghost->GetTransform().SetLocalMatrix(GetOwner()->GetTransform().GetLocalMatrix());
    if (AnimatedMeshComponent* mesh = ghost->GetComponent<AnimatedMeshComponent>())
    {
        mesh->SetHidden(false);
        AnimatedMeshComponent* source = GetOwner()->GetComponent<AnimatedMeshComponent>();
        if (source && source->GetAnimationBuffer())
            mesh->SetJointMatrices(source->GetAnimationBuffer()->myJointTransforms.data());
    }
    // Setting the alpha back to 1 restarts this ghost's fade in Update.
    SetAlpha(FirstMaterial(ghost), 1.0f);
}

// The ghosts are separate objects, so they are destroyed here. Clearing the list makes any later
// TakeSnapshot return early.
void AfterImageComponent::OnDestroy()
{
    for (GameObject* ghost : myCopies)
    {
        if (ghost)
            ghost->Destroy();
    }
    myCopies.clear();
}
