/*
 * Runs the stored predicate against the enemy for Success or Failure, and names the node for
 * display by the index set together with the predicate.
 */
#include "gameplay/BT_ConditionNode.h"

BT_Status BT_ConditionNode::Update(EnemyControllerComponent& aContext)
{
    // An empty predicate gives Failure without being called.
    return myCondition && myCondition(aContext) ? BT_Status::Success : BT_Status::Failure;
}

const char* BT_ConditionNode::GetName() const
{
    // Indexes outside 0 to 3 get the generic name.
    switch (myIndex)
    {
    case 0:
        return "Within Detection Range";
    case 1:
        return "Within Detection Angle";
    case 2:
        return "Within Shooting Range";
    case 3:
        return "Player Inside NavMesh";
    default:
        return "No name or Invalid";
    }
}
