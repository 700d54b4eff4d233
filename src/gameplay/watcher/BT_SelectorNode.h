#pragma once
// Runs its children until one does not fail.

#include "gameplay/watcher/BT_CompositeNode.h"

class BT_SelectorNode : public BT_CompositeNode
{
public:
    BT_Status Update(WatcherAgent& aContext) override;
    BT_NodeType GetType() const override { return BT_NodeType::Selector; }
};
