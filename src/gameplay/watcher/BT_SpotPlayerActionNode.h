#pragma once
// The watcher notices the player: it turns red and plays its spotting clip once.

#include "gameplay/watcher/BT_ActionNode.h"

class BT_SpotPlayerActionNode : public BT_ActionNode
{
public:
    void Reset() override;
    const char* GetName() const override { return "Spot Player Action"; }
    BT_Status Enter(WatcherAgent& anEnemy) override;
    BT_Status Execute(WatcherAgent& anEnemy) override;
};
