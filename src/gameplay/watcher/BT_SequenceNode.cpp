/*
 * Returns the first child's Failure or Running, and Success when all children succeed or there are
 * none.
 */
#include "gameplay/watcher/BT_SequenceNode.h"

BT_Status BT_SequenceNode::Update(WatcherAgent& aContext)
{
    for (int i = myRunningChild; i < static_cast<int>(myChildren.size()); ++i)
    {
        const BT_Status status = myChildren[static_cast<std::size_t>(i)]->Tick(aContext);
        if (status == BT_Status::Failure)
            return BT_Status::Failure;
        if (status == BT_Status::Running)
        {
            // Later ticks resume here without ticking earlier children again.
            myRunningChild = i;
            return BT_Status::Running;
        }
    }
    return BT_Status::Success;
}
