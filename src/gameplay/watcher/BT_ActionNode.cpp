/*
 * Runs one action tick: Enter's Failure ends it before Execute runs; otherwise Execute decides the
 * status.
 */
#include "gameplay/watcher/BT_ActionNode.h"

BT_Status BT_ActionNode::Update(WatcherAgent& aContext)
{
    if (Enter(aContext) == BT_Status::Failure)
        return BT_Status::Failure;
    return Execute(aContext);
}
