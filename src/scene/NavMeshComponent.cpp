#include "scene/NavMeshComponent.h"

#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"

NavMeshComponent::~NavMeshComponent()
{
    if (ourActive == this)
        ourActive = nullptr;
}

void NavMeshComponent::OnStart()
{
    // At the first update, not when added: a level built on a worker must not replace the nav
    // mesh of the level that is running.
    ourActive = this;
}

void NavMeshComponent::OnDestroy()
{
    if (ourActive == this)
        ourActive = nullptr;
}

void NavMeshComponent::SetNavMesh(std::shared_ptr<NavMeshAsset> aNavMesh)
{
    myNavMesh = std::move(aNavMesh);
}

NavMesh* NavMeshComponent::GetNavMesh() const
{
    return myNavMesh != nullptr ? myNavMesh->myResource.get() : nullptr;
}
