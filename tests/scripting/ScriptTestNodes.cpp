/*
 * Defines the shared test schema accessor and the test node classes, whose constructors declare
 * pins and flags and whose Evaluate or Execute overrides record what happened or produce
 * deliberately odd results for the tests to check. Before main, a namespace-scope initializer
 * installs registrars for "SGNode_Branch" and "And" and installs the particle curve value types.
 * Schema() then fetches the schema and registers the twelve "Test_" node types exactly once.
 * WorkerLatentNode starts a detached thread that waits on a shared LatentWork until it is opened
 * or stopped, then posts values to the graph's resume inbox; the resumed Execute reports them and
 * continues through "Completed".
 */
#include "ScriptTestNodes.h"

#include <cstddef>
#include <mutex>

#include "scripting/ScriptGraph.h"
#include "scripting/nodes/ParticleCurveValueTypes.h"

namespace
{
// Installed before main, as the game installs the node library before its first Get.
[[maybe_unused]] const bool locRegistrarsInstalled =
    ScriptGraphSchema::SetNodeRegistrar("SGNode_Branch", ScriptGraphSchema::MakeNodeRegistrar<SGNode_Branch>()) &&
    ScriptGraphSchema::SetNodeRegistrar("And", ScriptGraphSchema::MakeNodeRegistrar<SGNode_And>()) &&
    ParticleCurveValueTypes::Install();
} // namespace

namespace ScriptTest
{
// std::call_once makes the twelve registrations happen on the first call only, even when several
// threads call at once; later calls just return the schema.
ScriptGraphSchema& Schema()
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Get(false);
    static std::once_flag registered;
    std::call_once(registered, [&schema] {
        schema.RegisterNodeType<ExecNode>("Test_Exec");
        schema.RegisterNodeType<AddNode>("Test_Add");
        schema.RegisterNodeType<LatentNode>("Test_Latent");
        schema.RegisterNodeType<DynamicNode>("Test_Dynamic");
        schema.RegisterNodeType<NamingDynamicNode>("Test_NamingDynamic");
        schema.RegisterNodeType<ThrowingNode>("Test_Throwing");
        schema.RegisterNodeType<TraceNode>("Test_Trace");
        schema.RegisterNodeType<RepeatNode>("Test_Repeat");
        schema.RegisterNodeType<BadResultNode>("Test_Bad");
        schema.RegisterNodeType<ArgsEventNode>("Test_ArgsEvent");
        schema.RegisterNodeType<WorkerLatentNode>("Test_WorkerLatent");
        schema.RegisterNodeType<SumReaderNode>("Test_SumReader");
    });
    return schema;
}

ExecNode::ExecNode()
{
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Out", PinDirection::Output);
    CreateDataPin("Count", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Ratio", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(std::int32_t), PinDirection::Output);
}

// Continues through "Out" and finishes; the data pins are declared but never read.
void ExecNode::Evaluate(NodeResult& aResult)
{
    ContinueThrough(aResult, "Out", NodeResult::Status::Finished);
}

AddNode::AddNode()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("B", typeid(float), PinDirection::Input);
    CreateDataPin("Sum", typeid(float), PinDirection::Output);
}

// Counts every call, failing ones included, and fails when myFail is set or either input has no
// data; with A=1.5 and B=2 it writes 3.5 to "Sum".
void AddNode::Evaluate(NodeResult& aResult)
{
    ++myEvaluations;
    const ScriptGraphPin* a = GetPinData("A");
    const ScriptGraphPin* b = GetPinData("B");
    if (myFail || a == nullptr || b == nullptr)
    {
        ReportError(aResult, "Could not set result!");
        return;
    }
    *GetPinByName("Sum").GetValue().Get<float>() = *a->GetValue().Get<float>() + *b->GetValue().Get<float>();
    MakeFinishedResult(aResult);
}

LatentNode::LatentNode()
{
    AddFlags(FlagLatent);
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Started", PinDirection::Output);
    CreateExecPin("Completed", PinDirection::Output);
    CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Output);
}

DynamicNode::DynamicNode()
{
    AddFlags(FlagDynamicDataInputs | FlagDynamicDataInputsCompanion | FlagDynamicDataOutputs | FlagDynamicExecInputs |
             FlagDynamicExecOutputs | FlagDynamicExecOutputsCompanion);
    CreateExecPin("In", PinDirection::Input);
}

NamingDynamicNode::NamingDynamicNode()
{
    AddFlags(FlagDynamicDataInputs | FlagDynamicDataInputsCompanion);
    CreateDataPin("Selection", typeid(std::int32_t), PinDirection::Input);
}

// Each added dynamic pin is renamed from the running counter, "Case 0", "Case 1" and so on;
// removals never lower the counter, so a name is not reused.
void NamingDynamicNode::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    RenamePin(aPin.GetId(), "Case " + std::to_string(myCount++));
}

void NamingDynamicNode::OnDynamicPinRemoved(ScriptGraphPin& aPin)
{
    // Removed pin names pile up with a trailing ';', for example "Case 0;Case 1;".
    myRemoved += aPin.GetName() + ";";
}

ThrowingNode::ThrowingNode()
{
    CreateDataPin("Text", typeid(std::string), PinDirection::Input);
    // The throw comes after the pin is created and happens only while the static ourThrow is set.
    if (ourThrow)
        throw std::runtime_error("throwing node constructed");
}
TraceNode::TraceNode()
{
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Out", PinDirection::Output);
    CreateDataPin("Value", typeid(std::int32_t), PinDirection::Output);
}

void TraceNode::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    // The input pin is recorded before the base Execute, so the tests can see which exec input
    // fired.
    myLastInputPin = aInputPin;
    ScriptGraphNode::Execute(aResult, aInputPin, aResumed);
}

void TraceNode::Evaluate(NodeResult& aResult)
{
    // The node's name is journaled first, so a node that then reports an error still appears in
    // the journal.
    if (ourJournal != nullptr)
        ourJournal->push_back(myName);
    // A non-empty myStartsEntry makes the node run that entry point from inside its own evaluation
    // and journal whether it started.
    if (!myStartsEntry.empty())
        ourJournal->push_back(GetGraph()->RunEntryPoint(myStartsEntry) ? "started" : "not started");
    if (myFail)
    {
        ReportError(aResult, "Could not set result!");
        return;
    }
    ContinueThrough(aResult, "Out", NodeResult::Status::Finished);
}

RepeatNode::RepeatNode()
{
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Loop", PinDirection::Output);
    CreateExecPin("Done", PinDirection::Output);
}

// Records each call's resumed flag and keeps going through "Loop" with InProgress while the call
// count is at most myRepeats; with myRepeats=2, calls one and two take "Loop" and call three takes
// "Done" with Finished.
void RepeatNode::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    ScriptGraphNode::Execute(aResult, aInputPin, aResumed);
    myResumedFlags.push_back(aResumed);
    const bool again = static_cast<int>(myResumedFlags.size()) <= myRepeats;
    ContinueThrough(aResult, again ? "Loop" : "Done",
                    again ? NodeResult::Status::InProgress : NodeResult::Status::Finished);
}

BadResultNode::BadResultNode()
{
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Out", PinDirection::Output);
    CreateDataPin("Data", typeid(float), PinDirection::Output);
}

void BadResultNode::Evaluate(NodeResult& aResult)
{
    // Each mode fills aResult directly: Finished through the data pin's id, Finished through pin
    // 0, InProgress through pin -77, Call aimed at this node's own id, Call aimed at myCallTarget,
    // or InProgress through "Out" on every evaluation.
    switch (myMode)
    {
    case Mode::FinishedThroughDataPin:
        aResult = {NodeResult::Status::Finished, GetPinByName("Data").GetId()};
        break;
    case Mode::FinishedThroughPinZero:
        aResult = {NodeResult::Status::Finished, 0};
        break;
    case Mode::InProgressThroughUnknownPin:
        aResult = {NodeResult::Status::InProgress, -77};
        break;
    case Mode::CallNonEvent:
        aResult = {NodeResult::Status::Call, GetId()};
        break;
    case Mode::CallEvent:
        aResult = {NodeResult::Status::Call, myCallTarget};
        break;
    case Mode::ForeverInProgress:
        ContinueThrough(aResult, "Out", NodeResult::Status::InProgress);
        break;
    }
}

SumReaderNode::SumReaderNode()
{
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Out", PinDirection::Output);
    CreateDataPin("Value", typeid(float), PinDirection::Input);
}

void SumReaderNode::Evaluate(NodeResult& aResult)
{
    // Fails when the "Value" input has no data; otherwise it passes straight through "Out".
    if (GetPinData("Value") == nullptr)
    {
        ReportError(aResult, "Could not read value!");
        return;
    }
    ContinueThrough(aResult, "Out", NodeResult::Status::Finished);
}

ArgsEventNode::ArgsEventNode() : ScriptGraphEventNode(true)
{
    CreateDataPin("Delta Time", typeid(float), PinDirection::Output);
    CreateDataPin("Count", typeid(std::int32_t), PinDirection::Output);
}

// Sets the open flag under the mutex and wakes every waiter, which releases worker threads blocked
// before their posting loop.
void LatentWork::Open()
{
    std::lock_guard lock(myMutex);
    myIsOpen = true;
    myChanged.notify_all();
}

void LatentWork::WaitDone()
{
    std::unique_lock lock(myMutex);
    // The predicate form returns at once if the work is already done and ignores spurious wakeups.
    myChanged.wait(lock, [this] { return myIsDone; });
}

WorkerLatentNode::WorkerLatentNode()
{
    AddFlags(FlagLatent);
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Started", PinDirection::Output);
    CreateExecPin("Completed", PinDirection::Output);
    CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Output);
    CreateDataPin("Value", typeid(std::int32_t), PinDirection::Output);
}

void WorkerLatentNode::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    ScriptGraphNode::Execute(aResult, aInputPin, aResumed);
    // On resume it records the latent handle, the current "Value" pin value and the id of the
    // thread running the resume, then finishes through "Completed".
    if (aResumed)
    {
        if (ourResumed != nullptr)
            ourResumed->push_back(
                {GetLatentHandle(), *GetPinByName("Value").GetValue().Get<std::int32_t>(), std::this_thread::get_id()});
        ContinueThrough(aResult, "Completed", NodeResult::Status::Finished);
        return;
    }
    // On a fresh start it counts the start and publishes the graph-assigned latent handle on the
    // "Handle" pin.
    ++myStarts;
    const std::int32_t handle = GetLatentHandle();
    GetPinByName("Handle").GetValue().Get<ScriptGraphLatentHandle>()->myHandle = handle;
    // One LatentWork is made on the first start and shared by every later worker of this node, so
    // a single Open or cancel reaches all of them.
    if (!myWork)
        myWork = std::make_shared<LatentWork>();
    // The worker holds the inbox and its own state, never the node or the graph.
    std::thread([work = myWork, inbox = GetGraph()->GetResumeInbox(), handle] {
        {
            // The worker blocks until the work is opened or stopped; myStop is read atomically.
            std::unique_lock lock(work->myMutex);
            work->myChanged.wait(lock, [&work] { return work->myIsOpen || work->myStop.load(); });
        }
        // Posts myPosts values counting up from 0, for example 0, 1 and 2 when myPosts is 3, and
        // stops early once myStop is set.
        for (int i = 0; i < work->myPosts && !work->myStop.load(); ++i)
        {
            ScriptGraphArguments arguments;
            arguments.emplace("Value", PinValue::CreateOf<std::int32_t>());
            *arguments.at("Value").Get<std::int32_t>() = i;
            inbox->Post(handle, std::move(arguments));
        }
        // Done is set under the mutex so that WaitDone cannot miss the notification.
        std::lock_guard lock(work->myMutex);
        work->myIsDone = true;
        work->myChanged.notify_all();
    }).detach();
    // The starting call finishes at once through "Started", while the worker runs on its own.
    ContinueThrough(aResult, "Started", NodeResult::Status::Finished);
}

// The handle argument is ignored; the stop applies to all work shared by this node.
void WorkerLatentNode::CancelLatentWork(std::int32_t)
{
    if (!myWork)
        return;
    myWork->myStop = true;
    // Taking the mutex before notifying means a worker that has just checked its predicate is
    // already waiting, so it cannot miss the stop.
    std::lock_guard lock(myWork->myMutex);
    myWork->myChanged.notify_all();
}
} // namespace ScriptTest

// Declares only pins: an exec input, a bool condition and "True" and "False" exec outputs; it is
// installed through the "SGNode_Branch" registrar.
SGNode_Branch::SGNode_Branch()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Condition", typeid(bool), PinDirection::Input);
    CreateExecPin("True", PinDirection::Output);
    CreateExecPin("False", PinDirection::Output);
}

// A pure node with two bool inputs and a bool result, installed through the "And" registrar.
SGNode_And::SGNode_And()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(bool), PinDirection::Input);
    CreateDataPin("B", typeid(bool), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}
