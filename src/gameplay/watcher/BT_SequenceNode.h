#pragma once
// Runs its children until one does not succeed.

#include "gameplay/watcher/BT_CompositeNode.h"

class BT_SequenceNode : public BT_CompositeNode
{
public:
    BT_Status Update(WatcherAgent& aContext) override;
    BT_NodeType GetType() const override { return BT_NodeType::Sequence; }
};
