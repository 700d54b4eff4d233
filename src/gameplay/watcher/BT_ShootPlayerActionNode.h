#pragma once
// A burst of electric balls, one per "FIRE_SOURCE" event of the shooting clip.

#include "gameplay/watcher/BT_ActionNode.h"
#include <memory>

class MaterialAsset;
class StaticModelAsset;

class BT_ShootPlayerActionNode : public BT_ActionNode
{
public:
    BT_ShootPlayerActionNode();

    void Reset() override;
    const char* GetName() const override { return "Shoot Player Action"; }
    BT_Status Enter(WatcherAgent& anEnemy) override;
    BT_Status Execute(WatcherAgent& anEnemy) override;
    int GetShots() const { return myShots; }

private:
    int myShots = 0;
    bool myWindupPending = true;
    std::shared_ptr<StaticModelAsset> myProjectileModel;
    std::shared_ptr<MaterialAsset> myProjectileMaterial;
};
