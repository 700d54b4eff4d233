#pragma once
// A node with children in order. A running composite resumes at the child that was running.
// The children are not owned: the tree object (WatcherBehaviourTree) holds every node.

#include "foundation/Assert.h"
#include "gameplay/watcher/BT_Node.h"

class BT_CompositeNode : public BT_Node
{
public:
    void Reset() override { myRunningChild = 0; }
    std::vector<BT_Node*> GetChildren() const override { return myChildren; }
    const char* GetName() const override { return ""; }

    void AddChild(BT_Node* aChild)
    {
        VIMO_ASSERT(aChild != nullptr, "A composite's child is a node its tree made.");
        myChildren.push_back(aChild);
    }
    int GetRunningChild() const { return myRunningChild; }

protected:
    std::vector<BT_Node*> myChildren;
    int myRunningChild = 0;
};
