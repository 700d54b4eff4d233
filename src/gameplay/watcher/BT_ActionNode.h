#pragma once
// The base of the watcher's action leaves: Enter runs on every tick and may refuse the action;
// Execute is one frame of it.

#include "gameplay/watcher/BT_Node.h"

class BT_ActionNode : public BT_Node
{
public:
    BT_Status Update(WatcherAgent& aContext) final;
    BT_NodeType GetType() const final { return BT_NodeType::Action; }
    std::vector<BT_Node*> GetChildren() const final { return {}; }

    virtual BT_Status Enter(WatcherAgent& aContext) = 0;
    virtual BT_Status Execute(WatcherAgent& aContext) = 0;
};
