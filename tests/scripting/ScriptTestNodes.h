#pragma once
// Node classes of the tests, registered on the schema after Get(false) as the game registers its
// own, and the schema they are registered on.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scripting/ScriptGraphEventNode.h"
#include "scripting/ScriptGraphFlowControlNode.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphResumeInbox.h"
#include "scripting/ScriptGraphSchema.h"

namespace ScriptTest
{
// Get(false), then the test classes below, once per process.
ScriptGraphSchema& Schema();

// Exec in/out and an Integer in, Float in and Integer out; Evaluate continues through "Out".
class ExecNode : public ScriptGraphNode
{
public:
    ExecNode();
    std::string_view GetDisplayName() const override { return "Exec"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;
};

// A pure node named "Add" with two Float inputs and a Float output; fails while myFail is set.
class AddNode : public ScriptGraphNode
{
public:
    AddNode();
    std::string_view GetDisplayName() const override { return "Add"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;

    bool myFail = false;
    int myEvaluations = 0;
};

class LatentNode : public ScriptGraphNode
{
public:
    LatentNode();
    std::string_view GetDisplayName() const override { return "Latent"; }
    std::string_view GetCategory() const override { return "Test"; }
};

// Accepts dynamic pins of every kind and names them itself only when asked to.
class DynamicNode : public ScriptGraphNode
{
public:
    DynamicNode();
    std::string_view GetDisplayName() const override { return "Dynamic"; }
    std::string_view GetCategory() const override { return "Test"; }
};

// Accepts dynamic data inputs only, and names them "Case <n>".
class NamingDynamicNode : public ScriptGraphNode
{
public:
    NamingDynamicNode();
    std::string_view GetDisplayName() const override { return "Naming"; }
    std::string_view GetCategory() const override { return "Test"; }
    void OnDynamicPinAdded(ScriptGraphPin& aPin) override;
    void OnDynamicPinRemoved(ScriptGraphPin& aPin) override;

    int myCount = 0;
    std::string myRemoved;
};

// Throws from its constructor while ourThrow is set (after its prototype exists).
class ThrowingNode : public ScriptGraphNode
{
public:
    ThrowingNode();
    std::string_view GetDisplayName() const override { return "Throwing"; }
    std::string_view GetCategory() const override { return "Test"; }

    static inline bool ourThrow = false;
};
// Writes its name to the journal when it runs and goes on through "Out"; fails with "Could not
// set result!" while myFail is set. Its display name is its name.
class TraceNode : public ScriptGraphNode
{
public:
    TraceNode();
    std::string_view GetDisplayName() const override { return myName; }
    std::string_view GetCategory() const override { return "Test"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;

    static inline std::vector<std::string>* ourJournal = nullptr;
    std::string myName = "Trace";
    bool myFail = false;
    // Starts this entry point of its own graph while it runs.
    std::string myStartsEntry;
    std::int32_t myLastInputPin = -1;
};

// Answers InProgress through its unlinked "Loop" pin myRepeats times, then Finished through "Done".
class RepeatNode : public ScriptGraphNode
{
public:
    RepeatNode();
    std::string_view GetDisplayName() const override { return "Repeat"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;

    int myRepeats = 0;
    std::vector<bool> myResumedFlags;
};

// Returns a result that breaks the executor's rules, chosen by myMode.
class BadResultNode : public ScriptGraphNode
{
public:
    enum class Mode
    {
        FinishedThroughDataPin,
        FinishedThroughPinZero,
        InProgressThroughUnknownPin,
        CallNonEvent,
        CallEvent,
        ForeverInProgress,
    };
    BadResultNode();
    std::string_view GetDisplayName() const override { return "Bad"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;

    Mode myMode = Mode::FinishedThroughDataPin;
    std::int32_t myCallTarget = 0;
};

// Reads its Float input "Value" when it runs; "Could not read value!" when the read fails.
class SumReaderNode : public ScriptGraphNode
{
public:
    SumReaderNode();
    std::string_view GetDisplayName() const override { return "Reader"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;
};

// An event "ArgsEvent" with the outputs "Delta Time" (Float) and "Count" (Integer).
class ArgsEventNode : public ScriptGraphEventNode
{
public:
    ArgsEventNode();
    std::string_view GetDisplayName() const override { return "Args"; }
    std::string_view GetEventName() const override { return "ArgsEvent"; }
};

// What a latent worker shares with the test: a gate it waits at, its stop state and what it posts.
struct LatentWork
{
    std::mutex myMutex;
    std::condition_variable myChanged;
    bool myIsOpen = false;
    bool myIsDone = false;
    std::atomic<bool> myStop{false};
    int myPosts = 1;

    void Open();
    void WaitDone();
};

// A latent node as the node library's will be: its first run hands its handle to a detached worker
// that holds only the graph's resume inbox and its own LatentWork, and goes on through "Started";
// each resumed run writes the posted "Value" and goes on through "Completed".
class WorkerLatentNode : public ScriptGraphNode
{
public:
    WorkerLatentNode();
    std::string_view GetDisplayName() const override { return "Worker"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void CancelLatentWork(std::int32_t aNodeId) override;

    // Set by the test before the node's first run; a new one is made when missing.
    std::shared_ptr<LatentWork> myWork;
    struct Resumed
    {
        std::int32_t myHandle;
        std::int32_t myValue;
        std::thread::id myThread;
    };
    static inline std::vector<Resumed>* ourResumed = nullptr;
    int myStarts = 0;
};
} // namespace ScriptTest

// Stand-ins for two library classes, installed as the table's "SGNode_Branch" and "And".
class SGNode_Branch : public ScriptGraphFlowControlNode
{
public:
    SGNode_Branch();
    std::string_view GetDisplayName() const override { return "Branch"; }
};

class SGNode_And : public ScriptGraphNode
{
public:
    SGNode_And();
    std::string_view GetDisplayName() const override { return "And"; }
    std::string_view GetCategory() const override { return "Logic"; }
};
