#pragma once
// Walks a watcher with no route back to where it started.

#include "foundation/Vector.h"
#include "gameplay/watcher/BT_ActionNode.h"

class BT_MoveToPositionActionNode : public BT_ActionNode
{
public:
    void Reset() override;
    const char* GetName() const override { return "Move to Position Action Node"; }
    BT_Status Enter(WatcherAgent& anEnemy) override;
    BT_Status Execute(WatcherAgent& anEnemy) override;

private:
    bool myStarted = false;
    float myElapsed = 0.0f;  // s
    float myDuration = 0.0f; // s
    CommonUtilities::Vector3f myTarget;
    CommonUtilities::Vector3f myStart;
};
