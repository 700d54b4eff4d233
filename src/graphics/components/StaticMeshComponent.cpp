/*
 * Owns one mesh instance. Each update copies the owner's world matrix into it and submits it to
 * the frame's mesh list only when a model is set.
 */
#include "graphics/components/StaticMeshComponent.h"

#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/RenderSubmission.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"

StaticMeshComponent::~StaticMeshComponent() = default;

void StaticMeshComponent::SetModel(std::shared_ptr<StaticModelAsset> aModel)
{
    // Passes the current transform, so swapping models keeps the mesh where it stands.
    myMeshInstance.SetModel(std::move(aModel), myMeshInstance.GetTransform());
}

void StaticMeshComponent::SetMaterial(int aIndex, std::shared_ptr<Material> aMaterial)
{
    // A negative index becomes one far past the list, which the instance reports.
    myMeshInstance.SetMaterial(static_cast<std::size_t>(aIndex), std::move(aMaterial));
}

void StaticMeshComponent::SetStatic(bool aStatic)
{
    myMeshInstance.SetStatic(aStatic);
}

void StaticMeshComponent::Update(float /*aDeltaTime*/)
{
    // Set before the model check, so the transform stays current even while no model is assigned.
    myMeshInstance.SetTransform(GetOwner()->GetTransform().GetGlobalMatrix());
    if (myMeshInstance.GetModelAsset() == nullptr)
        return;
    if (RenderData* renderData = GetFrameRenderData())
        renderData->GetMeshInstances().Submit(myMeshInstance);
}
