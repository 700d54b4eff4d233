/*
 * Returns the first child's Success or Running, and Failure when all children fail or there are
 * none.
 */
#include "gameplay/watcher/BT_SelectorNode.h"

BT_Status BT_SelectorNode::Update(WatcherAgent& aContext)
{
    for (int i = myRunningChild; i < static_cast<int>(myChildren.size()); ++i)
    {
        const BT_Status status = myChildren[static_cast<std::size_t>(i)]->Tick(aContext);
        if (status == BT_Status::Success)
            return BT_Status::Success;
        if (status == BT_Status::Running)
        {
            // Later ticks resume here without ticking earlier children again.
            myRunningChild = i;
            return BT_Status::Running;
        }
    }
    return BT_Status::Failure;
}
