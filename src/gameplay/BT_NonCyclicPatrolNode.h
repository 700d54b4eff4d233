/*
 * Declares the back-and-forth patrol leaf. It keeps the leg's start, target, timing and walking
 * direction between Execute calls, until the leg ends or Reset makes the next Execute set up a new
 * leg.
 */
#pragma once
// One leg of a route walked back and forth.

#include "gameplay/BT_ActionNode.h"
#include "foundation/Vector.h"

class BT_NonCyclicPatrolNode : public BT_ActionNode
{
public:

    void Reset() override;
    const char* GetName() const override { return "NonCyclic Patrol Action Node"; }
    BT_Status Enter(EnemyControllerComponent& anEnemy) override;
    BT_Status Execute(EnemyControllerComponent& anEnemy) override;
private:
    bool myStarted = false;
    int myIndex = 0;
    bool myForward = true;
    float myElapsed = 0.0f;  // s
    float myDuration = 0.0f; // s
    CommonUtilities::Vector3f myTarget;
    CommonUtilities::Vector3f myStart;
};
