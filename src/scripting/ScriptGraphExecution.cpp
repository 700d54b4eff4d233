// The executor: runs a graph's frames from its entry points, pulls data through pure nodes and
// keeps the latent handles.

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "foundation/Assert.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphEventNode.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptLatentClock.h"

// The event node merges the arguments, and its same-named output pins get copies with mismatches
// reported; then a New frame is queued and run at once, unless a run is active, whose loop then
// picks it up.
bool ScriptGraph::RunEntryPoint(std::string_view aName, const ScriptGraphArguments* someArguments)
{
    ScriptGraphNode* node = FindEntryPoint(aName);
    if (node == nullptr)
    {
        ScriptGraphOutput::Write(fmt::format("The entry point {} was not found in the graph!", aName));
        return false;
    }
    if (someArguments != nullptr)
    {
        if (auto* event = dynamic_cast<ScriptGraphEventNode*>(node))
            event->SetArguments(*someArguments);
        CopyArgumentsToOutputs(*node, *someArguments, true);
    }
    // Input pin 0 marks a start frame that no exec input triggered.
    myPendingFrames.push_back(ScriptGraphFrame{node, ScriptGraphFrame::Status::New, 0});
    if (!IsRunning())
        ExecuteFrames();
    return true;
}

void ScriptGraph::CopyArgumentsToOutputs(ScriptGraphNode& aNode, const ScriptGraphArguments& someArguments,
                                         bool aReportMismatch)
{
    // Creation order, so mismatch lines come in pin order.
    for (ScriptGraphPin* pin : aNode.GetPinsInOrder())
    {
        if (!pin->IsOutput())
            continue;
        const PinValue* argument = FindArgumentValue(someArguments, pin->GetName());
        // An absent name, a copy that worked, or a silent call skips the pin; only a failed copy
        // with aReportMismatch writes a line.
        if (argument == nullptr || argument->CopyValueTo(pin->GetValue()) || !aReportMismatch)
            continue;
        ScriptGraphOutput::Write(fmt::format("Pin {} was found on the event {} but the pin types do not match! "
                                             "Argument type is {} while Pin type is {}.",
                                             pin->GetName(), aNode.GetDisplayName(), argument->GetRecord()->myName,
                                             pin->GetValueType().myName));
    }
}

// The call only posts to the shared inbox, so a worker thread never touches graph state; the node
// is looked up later, when RunQueuedResumes takes the entry.
void ScriptGraph::ResumeLatent(std::int32_t aHandle, ScriptGraphArguments someArguments)
{
    VIMO_ASSERT(aHandle != 0, "latent handle 0 means none");
    myResumeInbox->Post(aHandle, std::move(someArguments));
}

void ScriptGraph::RunQueuedResumes()
{
    // One at a time: each resumption's arguments sit on the node's pins only until its own run,
    // and a resumption that an earlier one made stale (a rerun, a cancel) is dropped.
    // At a fixed step, the game-time waits that are due join the inbox first.
    if (const std::optional<double> now = ScriptLatentClock::GameTime())
        ScriptLatentClock::PostDue(*myResumeInbox, *now);
    // A handle no longer mapped, because a rerun gave the node a new one or it was cancelled,
    // finds no node and is dropped, but its myOnDone still runs.
    for (ScriptGraphResumeInbox::Resume& resume : myResumeInbox->Take())
    {
        if (ScriptGraphNode* node = FindLatentNode(resume.myHandle))
        {
            CopyArgumentsToOutputs(*node, resume.myArguments, false);
            // With InProgress status the node is told it is resuming, and no new handle is
            // assigned to it.
            myPendingFrames.push_back(ScriptGraphFrame{node, ScriptGraphFrame::Status::InProgress, 0});
            if (!IsRunning())
                ExecuteFrames();
        }
        if (resume.myOnDone)
            resume.myOnDone();
    }
}

// Both directions of the mapping are removed before the node is told, so a resumption still in the
// inbox for this handle finds no node; a node gone from the graph is not told.
bool ScriptGraph::CancelLatent(std::int32_t aHandle)
{
    auto found = myNodeIdsByHandle.find(aHandle);
    if (found == myNodeIdsByHandle.end())
        return false;
    const std::int32_t nodeId = found->second;
    myNodeIdsByHandle.erase(found);
    myHandlesByNodeId.erase(nodeId);
    if (ScriptGraphNode* node = FindNode(nodeId))
        node->CancelLatentWork(nodeId);
    return true;
}

ScriptGraphNode* ScriptGraph::FindLatentNode(std::int32_t aHandle) const
{
    auto found = myNodeIdsByHandle.find(aHandle);
    return found != myNodeIdsByHandle.end() ? FindNode(found->second) : nullptr;
}

// Each node holds one handle: a rerun drops the old handle from both maps before the next number
// is issued. For example, a node run twice gets 1, then 2, and a late resume of 1 finds nothing.
// Handles start at 1 and only grow, so 0 never names a run.
void ScriptGraph::AssignLatentHandle(ScriptGraphNode& aNode)
{
    const std::int32_t nodeId = aNode.GetId();
    if (auto old = myHandlesByNodeId.find(nodeId); old != myHandlesByNodeId.end())
    {
        myNodeIdsByHandle.erase(old->second);
        myHandlesByNodeId.erase(old);
    }
    const std::int32_t handle = myNextLatentHandle++;
    myNodeIdsByHandle.emplace(handle, nodeId);
    myHandlesByNodeId.emplace(nodeId, handle);
    aNode.SetLatentHandle(handle);
}

// Only the first edge counts, and no link, a dangling edge or a missing target pin ends the chain
// without failing; the pushed frame records the input pin so the node is told which input fired.
bool ScriptGraph::ContinueThrough(const ScriptGraphPin& aExecPin)
{
    if (!aExecPin.HasLinks())
        return true;
    const ScriptGraphEdge* edge = FindEdge(aExecPin.GetLinks().front());
    ScriptGraphPin* input = edge != nullptr ? FindPin(edge->GetToPin()) : nullptr;
    if (input == nullptr)
        return true;
    if (myFrameStack.size() >= MaxStackedFrames)
        return false;
    myFrameStack.push_back(ScriptGraphFrame{input->GetNode(), ScriptGraphFrame::Status::New, input->GetId()});
    return true;
}

void ScriptGraph::ExecuteFrames()
{
    using FrameStatus = ScriptGraphFrame::Status;
    using ResultStatus = NodeResult::Status;
    // The exchange makes a nested call, from a node starting an entry point, return at once,
    // leaving its frame queued for this loop.
    if (myIsRunning.exchange(true, std::memory_order_acq_rel))
        return;
    // Each run starts from an empty stack and zero work, so MaxWork bounds one call across all the
    // pending frames it drains.
    myFrameStack.clear();
    myBoundError.clear();
    myPulling.clear();
    myWork = 0;
    std::string error;
    bool failed = false;
    const auto fail = [&failed, &error](std::string aText) {
        failed = true;
        error = std::move(aText);
    };

    // Each pending frame runs until the stack empties before the next is taken, and a failure
    // leaves the rest queued for the next run.
    while (!myPendingFrames.empty() && !failed)
    {
        myFrameStack.push_back(myPendingFrames.front());
        myPendingFrames.pop_front();
        while (!myFrameStack.empty() && !failed)
        {
            const std::size_t top = myFrameStack.size() - 1;
            const FrameStatus status = myFrameStack[top].myStatus;
            // A finished frame, or a caller whose called chain has ended: it leaves the stack.
            if (status == FrameStatus::Done || status == FrameStatus::Calling)
            {
                myFrameStack.pop_back();
                continue;
            }
            // A Failed frame ends the run; whoever marked it has already set the error.
            if (status == FrameStatus::Failed)
            {
                failed = true;
                continue;
            }
            ScriptGraphNode* node = myFrameStack[top].myNode;
            // The count is taken before the node runs, so with no other work steps 1 to 500000 run
            // and step 500001 fails; AddWork and pure evaluations add to the same counter.
            if (++myWork > MaxWork)
            {
                fail(fmt::format("More than {} steps of work in one run (an endless loop)! Node: {}", MaxWork,
                                 node->GetDisplayName()));
                break;
            }
            // Only a fresh start of a latent node takes a handle, and a resumed frame keeps the
            // one it was resumed by.
            if (status == FrameStatus::New && node->HasFlag(ScriptGraphNode::FlagLatent))
                AssignLatentHandle(*node);

            NodeResult result;
            node->Execute(result, myFrameStack[top].myInputPin, status == FrameStatus::InProgress);
            // A bound passed during a pure pull inside Execute fails the run and takes precedence
            // over the node's result.
            if (!myBoundError.empty())
            {
                myFrameStack[top].myStatus = FrameStatus::Failed;
                fail(std::exchange(myBoundError, {}));
                break;
            }

            const ScriptGraphPin* pin = nullptr;
            switch (result.myStatus)
            {
            case ResultStatus::Finished:
                // The node's outputs are on its pins: its frame leaves before the chain goes on,
                // so a long chain stacks nothing.
                myFrameStack.pop_back();
                // A pin of 0 or below ends the chain as an unlinked pin does.
                if (result.myPin <= 0)
                    break;
                pin = FindPin(result.myPin);
                if (pin == nullptr || !pin->IsExec())
                    fail("Node did not return a valid Exec pin when signalling Finished!");
                break;
            // The frame stays below the chain continued from the returned pin, so once that chain
            // finishes, the node runs again as resumed.
            case ResultStatus::InProgress:
                myFrameStack[top].myStatus = FrameStatus::InProgress;
                pin = FindPin(result.myPin);
                if (pin == nullptr || !pin->IsExec())
                    fail(
                        "Node did not return an Exec pin when signalling In Progress or did so on a non-existent pin!");
                break;
            // The caller is marked Calling and the event frame is pushed above it; when the called
            // chain has ended, the Calling frame is popped without running again.
            case ResultStatus::Call: {
                myFrameStack[top].myStatus = FrameStatus::Calling;
                ScriptGraphNode* called = FindNode(result.myPin);
                if (called == nullptr || (called->GetNodeKind() != ScriptGraphNode::KindEvent &&
                                          called->GetNodeKind() != ScriptGraphNode::KindCustomEvent))
                {
                    fail("Could not find the node you wish to Call or the node is not an Event!");
                    break;
                }
                if (myFrameStack.size() >= MaxStackedFrames)
                {
                    fail(fmt::format("More than {} frames stacked (an exec cycle)! Node: {}", MaxStackedFrames,
                                     node->GetDisplayName()));
                    break;
                }
                myFrameStack.push_back(ScriptGraphFrame{called, FrameStatus::New, 0});
                break;
            }
            // The node's own error text becomes the run's error.
            case ResultStatus::Error:
                myFrameStack[top].myStatus = FrameStatus::Failed;
                fail(std::string(node->GetLastError()));
                break;
            }
            // Only Finished and InProgress set a pin; a failed stack bound here names the node
            // whose output continued.
            if (!failed && pin != nullptr && !ContinueThrough(*pin))
                fail(fmt::format("More than {} frames stacked (an exec cycle)! Node: {}", MaxStackedFrames,
                                 node->GetDisplayName()));
        }
    }
    // Each failed run writes one ERROR line, and frames left on the stack are cleared when the
    // next run starts.
    if (failed)
        ScriptGraphOutput::Write(fmt::format("ERROR: {}", error));
    // The release store pairs with the acquire load in IsRunning.
    myIsRunning.store(false, std::memory_order_release);
}
