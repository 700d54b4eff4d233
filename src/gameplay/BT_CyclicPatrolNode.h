#pragma once
// One leg of a route walked as a loop; after the last point the watcher starts again at the first.

#include "gameplay/BT_ActionNode.h"
#include "foundation/Vector.h"

class BT_CyclicPatrolNode : public BT_ActionNode
{
public:

    void Reset() override;
    const char* GetName() const override { return "Cyclic Patrol Action Node"; }
    BT_Status Enter(EnemyControllerComponent& anEnemy) override;
    BT_Status Execute(EnemyControllerComponent& anEnemy) override;
private:
    bool myStarted = false;
    int myIndex = -1;
    float myElapsed = 0.0f;  // s
    float myDuration = 0.0f; // s
    CommonUtilities::Vector3f myTarget;
    CommonUtilities::Vector3f myStart;
};
