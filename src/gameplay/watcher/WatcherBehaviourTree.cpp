/*
 * Builds the watcher's fixed behaviour tree and runs it for a WatcherAgent. Make constructs each
 * node, keeps it in myNodes for the tree's lifetime and returns a raw pointer for wiring, so nodes
 * link to one another without owning. The root selector holds the engage sequence before the calm
 * one; Tick runs the root a second time after a failure, and RestartEngagement resets the engage
 * branch only when it was left running.
 */
#include "gameplay/watcher/WatcherBehaviourTree.h"

#include "gameplay/watcher/BT_ConditionNode.h"
#include "gameplay/watcher/BT_IdleActionNode.h"
#include "gameplay/watcher/BT_MoveToPlayerActionNode.h"
#include "gameplay/watcher/BT_MoveToPositionActionNode.h"
#include "gameplay/watcher/BT_SelectorNode.h"
#include "gameplay/watcher/BT_SequenceNode.h"
#include "gameplay/watcher/BT_ShootPlayerActionNode.h"
#include "gameplay/watcher/BT_SpotPlayerActionNode.h"
#include "gameplay/watcher/WatcherAgent.h"

namespace
{
// A node and everything under it prepared for a fresh run.
void ResetBranch(BT_Node& aNode)
{
    // Depth first: the node itself, then each child's whole subtree.
    aNode.Reset();
    for (BT_Node* child : aNode.GetChildren())
        ResetBranch(*child);
}
} // namespace

template <typename Node, typename... Arguments>
Node* WatcherBehaviourTree::Make(Arguments&&... someArguments)
{
    // The nodes live on the heap, so the raw pointers handed out stay valid when myNodes grows.
    auto node = std::make_unique<Node>(std::forward<Arguments>(someArguments)...);
    Node* raw = node.get();
    myNodes.push_back(std::move(node));
    return raw;
}

WatcherBehaviourTree::WatcherBehaviourTree(bool aHasRoute, BT_PatrolNode::Mode aMode)
{
    auto* root = Make<BT_SelectorNode>();
    auto* engage = Make<BT_SequenceNode>();
    // The conditions are added before the actions they guard.
    engage->AddChild(Make<BT_ConditionNode>(WatcherQuestion::PlayerWithinRange));
    engage->AddChild(Make<BT_ConditionNode>(WatcherQuestion::PlayerWithinView));
    engage->AddChild(Make<BT_SpotPlayerActionNode>());
    engage->AddChild(Make<BT_MoveToPlayerActionNode>());
    engage->AddChild(Make<BT_ConditionNode>(WatcherQuestion::PlayerWithinShootRange));
    engage->AddChild(Make<BT_ShootPlayerActionNode>());
    root->AddChild(engage);

    auto* calm = Make<BT_SequenceNode>();
    // The patrol mode only matters with a route; without one the calm branch walks the watcher
    // back instead.
    if (aHasRoute)
        calm->AddChild(Make<BT_PatrolNode>(aMode));
    else
        calm->AddChild(Make<BT_MoveToPositionActionNode>());
    calm->AddChild(Make<BT_IdleActionNode>());
    root->AddChild(calm);
    myRoot = root;
}

WatcherBehaviourTree::~WatcherBehaviourTree() = default;

void WatcherBehaviourTree::Tick(WatcherAgent& anAgent)
{
    // A patrol refused by the sight test fails the root; the second tick looks at the engage branch.
    if (myRoot->Tick(anAgent) == BT_Status::Failure)
        myRoot->Tick(anAgent);
}

// Only the first child, the engage branch, is looked at; the calm branch is never reset here, so a
// patrol keeps its progress.
void WatcherBehaviourTree::RestartEngagement()
{
    const std::vector<BT_Node*> branches = myRoot->GetChildren();
    if (!branches.empty() && branches.front()->GetLastStatus() == BT_Status::Running)
        ResetBranch(*branches.front());
}
