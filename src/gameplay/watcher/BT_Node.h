#pragma once
// A behaviour-tree node. Trees are ticked once a frame with the watcher they steer as context.

#include "gameplay/watcher/BT_Status.h"

#include <vector>

class WatcherAgent;

class BT_Node
{
public:
    BT_Node() = default;
    BT_Node(const BT_Node&) = delete;
    BT_Node& operator=(const BT_Node&) = delete;

    virtual ~BT_Node() = default;
    // Prepares the node for a fresh run.
    virtual void Reset() {}
    virtual BT_Status Update(WatcherAgent& aContext) = 0;
    virtual BT_NodeType GetType() const = 0;
    virtual std::vector<BT_Node*> GetChildren() const = 0;
    virtual const char* GetName() const = 0;

    // The only way a node runs: a node that did not finish Running last time starts afresh.
    BT_Status Tick(WatcherAgent& aContext);

    BT_Status GetLastStatus() const { return myLastStatus; }

private:
    BT_Status myLastStatus = BT_Status::Invalid;
};
