#pragma once
// Makes a level's nav mesh reachable from gameplay code: the component that started last is the
// process's active one while its object lives. Main thread only; no locking.

#include "scene/Component.h"

#include <memory>

class NavMesh;
class NavMeshAsset;

class NavMeshComponent : public Component
{
public:
    NavMeshComponent() = default;
    // Also gives up the active role: an object deleted without its destroy pass must not leave
    // a pointer the enemies follow.
    ~NavMeshComponent() override;

    void OnStart() override;
    void OnDestroy() override;

    // Keeps the asset, and with it the nav mesh, alive.
    void SetNavMesh(std::shared_ptr<NavMeshAsset> aNavMesh);
    // Null without an asset or when the asset holds no nav mesh.
    NavMesh* GetNavMesh() const;

    // Null while no component is active.
    static NavMeshComponent* GetActive() { return ourActive; }

private:
    std::shared_ptr<NavMeshAsset> myNavMesh;

    static inline NavMeshComponent* ourActive = nullptr;
};
