#pragma once
// One loaded script: owns its nodes and edges, indexes every pin by id, keeps the graph
// variables and the entry points (event names to event nodes).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/StringHash.h"
#include "scripting/NodeGraphObject.h"
#include "scripting/ScriptGraphArguments.h"
#include "scripting/ScriptGraphEdge.h"
#include "scripting/ScriptGraphFrame.h"
#include "scripting/ScriptGraphIdHash.h"
#include "scripting/ScriptGraphResumeInbox.h"
#include "scripting/ScriptGraphVariable.h"

class GameObject;
class ScriptGraphNode;
class ScriptGraphPin;

class ScriptGraph : public NodeGraphObject
{
public:
    template <typename V>
    using IdMap = std::unordered_map<std::int32_t, V, ScriptGraphIdHash>;
    template <typename V>
    using NameMap = std::unordered_map<std::string, V, CommonUtilities::Fnv1aHash, std::equal_to<>>;

    ScriptGraph();
    ~ScriptGraph() override;

    void SetName(std::string_view aName) { myName = aName; }
    const std::string& GetName() const { return myName; }
    // A null owner is refused and the old one stays.
    bool SetOwner(GameObject* aOwner);
    GameObject* GetOwner() const { return myOwner; }

    // Building. Every operation reports refusal by its result and leaves the graph unchanged.

    // A new node of a registered node class, or null: the class is no node class, or it is an
    // event class whose fixed event name is already an entry point.
    ScriptGraphNode* CreateNode(std::type_index aClass);
    bool CanAddEventNode(std::type_index aClass) const;
    // Files an event node under its event name; a custom event takes aName as its name, an input
    // event "Input_" followed by it. False for other nodes and for a name already filed.
    bool RegisterEntryPoint(ScriptGraphNode* aNode, std::string_view aName);
    bool AddDynamicDataPin(std::int32_t aNodeId, std::string_view aPinName, std::type_index aValueType,
                           PinDirection aDirection, std::int32_t& aOutPinId);
    bool AddDynamicExecPin(std::int32_t aNodeId, std::string_view aPinName, PinDirection aDirection,
                           std::int32_t& aOutPinId);
    // The reason goes to aOutError, except for a pin linked to itself and exec-to-data.
    bool CanLinkPins(std::int32_t aPinA, std::int32_t aPinB, std::string& aOutError) const;
    // An exec output and a data input hold one edge: linking again replaces it.
    bool LinkPins(std::int32_t aPinA, std::int32_t aPinB);
    bool UnlinkPin(std::int32_t aPinId);
    bool RemoveEdge(std::int32_t aEdgeId);
    bool AddVariable(std::string_view aName, std::type_index aType);
    bool BindVariableNode(std::int32_t aNodeId, std::string_view aVariableName);
    // Before a reload: latent handles forgotten, variables back to their defaults.
    void ResetForLoad();
    // A node's pin is going away: its edges and its index entry go first.
    void ForgetPin(std::int32_t aPinId);

    // Queries.
    bool HasEntryPoint(std::string_view aName) const { return myEntryPoints.find(aName) != myEntryPoints.end(); }
    ScriptGraphNode* FindEntryPoint(std::string_view aName) const;
    ScriptGraphNode* FindNode(std::int32_t aNodeId) const;
    ScriptGraphPin* FindPin(std::int32_t aPinId) const;
    const ScriptGraphEdge* FindEdge(std::int32_t aEdgeId) const;
    ScriptGraphVariable* FindVariable(std::string_view aName);
    const IdMap<ScriptGraphNode*>& GetNodes() const { return myNodes; }
    // Ids ascend in creation order.
    std::vector<ScriptGraphNode*> GetNodesInOrder() const;
    const IdMap<ScriptGraphPin*>& GetPinIndex() const { return myPinIndex; }
    const IdMap<ScriptGraphEdge>& GetEdges() const { return myEdges; }
    const NameMap<ScriptGraphVariable>& GetVariables() const { return myVariables; }
    const NameMap<std::int32_t>& GetEntryPoints() const { return myEntryPoints; }

    // Empties the graph and rebuilds it from a ".graph" file (one BSON document). False, with a
    // line naming the graph and the cause, when the file is malformed or names what cannot be
    // built; what was built before the refusal stays (variables, nodes, entry points; no edges).
    bool LoadGraphJson(std::span<const std::uint8_t> someBytes);

    // Running. Lines go to ScriptGraphOutput. A run fails, naming a node, on a pure node that its
    // own evaluation reads again (a data cycle), and stops at these bounds, so file content cannot
    // hang the program: stacked frames (only unfinished frames stay stacked, so passing it takes
    // an exec cycle), nested pure evaluations (a guard for the native stack, which also stops
    // a pull that nears the end of the thread's stack) and work in one run
    // (an endless loop): each node run and pure evaluation is one step, and so is each list
    // element a node copies, so a loop that keeps growing the list it reads ends as soon as one
    // that only counts.
    static constexpr std::size_t MaxStackedFrames = 10000;
    static constexpr int MaxPureDepth = 4096;
    static constexpr std::size_t MaxWork = 500000;

    // A node copied this many list elements (counted toward MaxWork).
    void AddWork(std::size_t aSteps) { myWork += aSteps; }

    // Starts the event filed under the name; the arguments reach its node and its output pins of
    // the same names. While the graph runs, the start is only queued. False for an unknown name.
    bool RunEntryPoint(std::string_view aName, const ScriptGraphArguments* someArguments = nullptr);
    // Any thread: queues the resumption for the owner's next RunQueuedResumes. Never touches the
    // graph itself.
    void ResumeLatent(std::int32_t aHandle, ScriptGraphArguments someArguments = {});
    // Main thread: every queued resumption whose handle is still held becomes a resumed frame
    // behind those pending, and the frames run.
    void RunQueuedResumes();
    // Ends a latent run; false when no node holds the handle.
    bool CancelLatent(std::int32_t aHandle);
    // The inbox that latent workers post to; they hold it, never the graph.
    const std::shared_ptr<ScriptGraphResumeInbox>& GetResumeInbox() const { return myResumeInbox; }
    bool IsRunning() const { return myIsRunning.load(std::memory_order_acquire); }
    std::size_t GetPendingFrameCount() const { return myPendingFrames.size(); }
    // The node holding a latent handle, or null.
    ScriptGraphNode* FindLatentNode(std::int32_t aHandle) const;

    // The pin whose value a read of the pin gives: the pin itself when unlinked, else the linked
    // output, after evaluating its node when that node is pure; null when that evaluation fails.
    ScriptGraphPin* ResolvePinData(std::int32_t aPinId);
    // The same for a pin of one of the graph's nodes, without looking it up.
    ScriptGraphPin* ResolvePinData(ScriptGraphPin& aPin);
    // Runs queued frames until none is left or a run fails.
    void ExecuteFrames();

private:
    void DeleteNodes();
    // Whether the calling thread's stack is close to its end.
    static bool StackNearlyFull();
    // Everything a load replaces; the run state stays.
    void Clear();
    void CopyArgumentsToOutputs(ScriptGraphNode& aNode, const ScriptGraphArguments& someArguments,
                                bool aReportMismatch);
    void AssignLatentHandle(ScriptGraphNode& aNode);
    // Pushes the frame of the node behind the exec pin's first edge; false when the stack bound
    // is passed.
    bool ContinueThrough(const ScriptGraphPin& aExecPin);

    std::shared_ptr<ScriptGraphResumeInbox> myResumeInbox = std::make_shared<ScriptGraphResumeInbox>();
    // Set by a bound passed inside a pure evaluation; the running run fails with it.
    std::string myBoundError;
    // The pure nodes being evaluated on the current pull, innermost last.
    std::vector<ScriptGraphNode*> myPulling;
    std::size_t myWork = 0;

    std::atomic<bool> myIsRunning{false};
    std::deque<ScriptGraphFrame> myFrameStack;
    std::deque<ScriptGraphFrame> myPendingFrames;
    IdMap<std::int32_t> myNodeIdsByHandle;
    IdMap<std::int32_t> myHandlesByNodeId;
    std::int32_t myNextLatentHandle = 1;
    NameMap<std::int32_t> myEntryPoints;
    IdMap<ScriptGraphNode*> myNodes;
    IdMap<ScriptGraphPin*> myPinIndex;
    IdMap<ScriptGraphEdge> myEdges;
    NameMap<ScriptGraphVariable> myVariables;
    GameObject* myOwner = nullptr;
    std::string myName;
};
