#pragma once
// Stands still for the watcher's idle time, by the engine's clock.

#include "gameplay/watcher/BT_ActionNode.h"

class BT_IdleActionNode : public BT_ActionNode
{
public:
    void Reset() override;
    const char* GetName() const override { return "Idle Action"; }
    BT_Status Enter(WatcherAgent& anEnemy) override;
    BT_Status Execute(WatcherAgent& anEnemy) override;

private:
    float myEndTime = -1.0f; // engine total time, s; -1 while unset
};
