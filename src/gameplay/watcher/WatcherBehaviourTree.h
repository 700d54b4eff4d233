#pragma once
// The watcher's behaviour tree: a selector of the engage branch (range, view, spot, chase, shoot
// range, shoot) and the calm branch (the patrol leg, or the walk home for a watcher without a
// route, then idling). It owns every node; the watcher ticks it once a frame as its agent.

#include "gameplay/watcher/BT_PatrolNode.h"
#include "gameplay/watcher/BT_Status.h"

#include <memory>
#include <vector>

class BT_Node;
class WatcherAgent;

class WatcherBehaviourTree
{
public:
    // aHasRoute: the watcher has two patrol points or more; aMode is then the patrol's.
    WatcherBehaviourTree(bool aHasRoute, BT_PatrolNode::Mode aMode);
    ~WatcherBehaviourTree();
    WatcherBehaviourTree(const WatcherBehaviourTree&) = delete;
    WatcherBehaviourTree& operator=(const WatcherBehaviourTree&) = delete;

    // One frame's thinking.
    void Tick(WatcherAgent& anAgent);
    // A chase or burst still running starts afresh at its conditions; a patrol goes on as it was.
    void RestartEngagement();

    BT_Node* GetRoot() const { return myRoot; }

private:
    template <typename Node, typename... Arguments>
    Node* Make(Arguments&&... someArguments);

    std::vector<std::unique_ptr<BT_Node>> myNodes;
    BT_Node* myRoot = nullptr;
};
