/*
 * Tick stores each result; the initial Invalid status makes the first tick reset as well.
 */
#include "gameplay/watcher/BT_Node.h"

BT_Status BT_Node::Tick(WatcherAgent& aContext)
{
    if (myLastStatus != BT_Status::Running)
        Reset();
    myLastStatus = Update(aContext);
    return myLastStatus;
}
