#pragma once
// The chase: re-planned towards the player on nearly every frame, given up when the player stays off the watcher's island.

#include "foundation/Vector.h"
#include "gameplay/watcher/BT_ActionNode.h"

class BT_MoveToPlayerActionNode : public BT_ActionNode
{
public:
    void Reset() override;
    const char* GetName() const override { return "Move to Player Action Node"; }
    BT_Status Enter(WatcherAgent& anEnemy) override;
    BT_Status Execute(WatcherAgent& anEnemy) override;
    float GetLostTimer() const { return myLostTimer; } // s

private:
    float myPlannedPlayerX = 0.0f;
    float myPlannedPlayerZ = 0.0f;
    float myElapsed = 0.0f;   // s
    float myDuration = 0.0f;  // s
    float myLostTimer = 3.0f; // s
    CommonUtilities::Vector3f myTarget;
    CommonUtilities::Vector3f myStart;
};
