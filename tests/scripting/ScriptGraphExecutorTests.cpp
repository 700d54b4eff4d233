/*
 * Drives ScriptGraph runs end to end: each test builds a small graph of test nodes through the
 * fixture, starts it with RunEntryPoint and checks three things: the order nodes ran in (the trace
 * journal), the lines the runtime wrote to its output sink, and the graph's own state afterwards
 * (running flag, pending frames, latent handles). The fixture points the process-wide output sink
 * and the TraceNode journal at its own vectors and unhooks both in its destructor, so nothing
 * outlives a test. The later tests push the executor to its bounds: exec and data cycles, the work
 * and depth limits, a small native stack and reads made outside any run.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

#include "ScriptTestNodes.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/TestEventNode.h"

namespace
{
using ScriptTest::BadResultNode;
using ScriptTest::TraceNode;

// A graph on the test schema, the runtime's lines and the trace journal.
class ScriptGraphExecutorTest : public ::testing::Test
{
protected:
    // ScriptTest::Schema() is called before any node is made. The sink and the journal are shared
    // by the whole process, so they are pointed at this fixture's vectors here and reset in the
    // destructor before those vectors are destroyed.
    ScriptGraphExecutorTest()
    {
        ScriptTest::Schema();
        ScriptGraphOutput::SetSink([this](std::string_view aLine) { myLines.emplace_back(aLine); });
        TraceNode::ourJournal = &myJournal;
    }
    // The sink lambda holds this, and the journal is a static pointer; both are cleared so no
    // later test writes into this fixture's freed vectors.
    ~ScriptGraphExecutorTest() override
    {
        ScriptGraphOutput::SetSink({});
        TraceNode::ourJournal = nullptr;
    }

    // Creates a node by its type_info and downcasts it. A failed creation or a different class
    // records a non-fatal failure and returns null, so the calling test goes on.
    template <typename T>
    T* Create()
    {
        auto* node = dynamic_cast<T*>(myGraph.CreateNode(typeid(T)));
        EXPECT_NE(node, nullptr);
        return node;
    }
    // Creates a custom event node and registers it under aName, the name RunEntryPoint later
    // takes.
    ScriptGraphCustomEvent* Event(const char* aName)
    {
        auto* event = Create<ScriptGraphCustomEvent>();
        EXPECT_TRUE(myGraph.RegisterEntryPoint(event, aName));
        return event;
    }
    // A trace node appends myName to the journal when it runs, which is how the tests read the run
    // order.
    TraceNode* Trace(const char* aName)
    {
        auto* node = Create<TraceNode>();
        node->myName = aName;
        return node;
    }
    // Links an output pin to an input pin, both looked up by name. Because this helper returns
    // void, a failing ASSERT_TRUE ends only the helper, not the calling test.
    void Link(ScriptGraphNode* aFrom, const char* aOutput, ScriptGraphNode* aTo, const char* aInput = "In")
    {
        ASSERT_TRUE(myGraph.LinkPins(aFrom->GetPinByName(aOutput).GetId(), aTo->GetPinByName(aInput).GetId()));
    }

    ScriptGraph myGraph;
    std::vector<std::string> myLines;
    std::vector<std::string> myJournal;
};
} // namespace

// Event Output -> A -> B -> C. Each trace runs once in link order, and B is entered through its In
// pin. Nothing is reported, and after the run no frame is pending and the graph is no longer
// running.
TEST_F(ScriptGraphExecutorTest, AChainRunsInOrderFromItsEntryPoint)
{
    auto* start = Event("Go");
    auto* a = Trace("A");
    auto* b = Trace("B");
    auto* c = Trace("C");
    Link(start, "Output", a);
    Link(a, "Out", b);
    Link(b, "Out", c);
    EXPECT_TRUE(myGraph.RunEntryPoint("Go"));
    EXPECT_EQ(myJournal, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(b->myLastInputPin, b->GetPinByName("In").GetId());
    EXPECT_TRUE(myLines.empty());
    EXPECT_FALSE(myGraph.IsRunning());
    EXPECT_EQ(myGraph.GetPendingFrameCount(), 0u);
}

// RunEntryPoint returns false for a name that was never registered and writes exactly one line
// naming it.
TEST_F(ScriptGraphExecutorTest, AnUnknownEntryPointIsReportedAndNothingRuns)
{
    Event("Go");
    EXPECT_FALSE(myGraph.RunEntryPoint("Missing"));
    EXPECT_EQ(myLines, std::vector<std::string>{"The entry point Missing was not found in the graph!"});
}

// The event is registered with an empty name yet is run as "TestEvent", so this event class
// supplies its own entry-point name. With no outgoing edge the run still succeeds and writes no
// line.
TEST_F(ScriptGraphExecutorTest, AnEventWithoutEdgesRunsAndEndsQuietly)
{
    Create<TestEventNode>();
    ASSERT_TRUE(myGraph.RegisterEntryPoint(myGraph.GetNodesInOrder().front(), ""));
    EXPECT_TRUE(myGraph.RunEntryPoint("TestEvent"));
    EXPECT_TRUE(myLines.empty());
}

// A calls for "Second" while First is running. The start is queued, not nested: A journals
// "started", First's chain goes on to B, and only then does Second's chain run C.
TEST_F(ScriptGraphExecutorTest, AStartDuringARunIsQueuedBehindTheCurrentChain)
{
    auto* first = Event("First");
    auto* second = Event("Second");
    auto* a = Trace("A");
    auto* b = Trace("B");
    auto* c = Trace("C");
    a->myStartsEntry = "Second";
    Link(first, "Output", a);
    Link(a, "Out", b);
    Link(second, "Output", c);
    EXPECT_TRUE(myGraph.RunEntryPoint("First"));
    EXPECT_EQ(myJournal, (std::vector<std::string>{"A", "started", "B", "C"}));
}

// RepeatNode signals In Progress through its Loop pin, which is unlinked here, so it is called
// again at once and flagged as resumed. Two repeats make three calls, only the first not resumed,
// and only after them does Done lead to After.
TEST_F(ScriptGraphExecutorTest, InProgressThroughAnUnlinkedPinRerunsAtOnceResumed)
{
    auto* start = Event("Go");
    auto* repeat = Create<ScriptTest::RepeatNode>();
    auto* after = Trace("After");
    repeat->myRepeats = 2;
    Link(start, "Output", repeat);
    Link(repeat, "Done", after);
    EXPECT_TRUE(myGraph.RunEntryPoint("Go"));
    EXPECT_EQ(repeat->myResumedFlags, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(myJournal, std::vector<std::string>{"After"});
}

// With Loop linked, each In Progress first runs the chain behind Loop (Body) and then calls the
// node again. Two repeats give Body, Body, then After.
TEST_F(ScriptGraphExecutorTest, InProgressRunsTheChainBehindItsPinFirst)
{
    auto* start = Event("Go");
    auto* repeat = Create<ScriptTest::RepeatNode>();
    auto* body = Trace("Body");
    auto* after = Trace("After");
    repeat->myRepeats = 2;
    Link(start, "Output", repeat);
    Link(repeat, "Loop", body);
    Link(repeat, "Done", after);
    EXPECT_TRUE(myGraph.RunEntryPoint("Go"));
    EXPECT_EQ(myJournal, (std::vector<std::string>{"Body", "Body", "After"}));
}

// Each malformed result from BadResultNode writes its own error line and ends the chain, so After
// never runs. RunEntryPoint still returns true because the entry point itself was found.
TEST_F(ScriptGraphExecutorTest, ResultsThatBreakTheRulesFailTheRunWithTheirTexts)
{
    struct Case
    {
        BadResultNode::Mode myMode;
        const char* myLine;
    };
    const Case cases[] = {
        {BadResultNode::Mode::FinishedThroughDataPin,
         "ERROR: Node did not return a valid Exec pin when signalling Finished!"},
        {BadResultNode::Mode::InProgressThroughUnknownPin,
         "ERROR: Node did not return an Exec pin when signalling In Progress or did so on a non-existent pin!"},
        {BadResultNode::Mode::CallNonEvent,
         "ERROR: Could not find the node you wish to Call or the node is not an Event!"},
    };
    auto* start = Event("Go");
    auto* bad = Create<BadResultNode>();
    auto* after = Trace("After");
    Link(start, "Output", bad);
    Link(bad, "Out", after);
    // The same graph is reused for every case, which also checks that a failed run leaves it not
    // running and ready for the next one.
    for (const Case& item : cases)
    {
        myLines.clear();
        bad->myMode = item.myMode;
        EXPECT_TRUE(myGraph.RunEntryPoint("Go"));
        EXPECT_EQ(myLines, std::vector<std::string>{item.myLine});
        EXPECT_TRUE(myJournal.empty());
        EXPECT_FALSE(myGraph.IsRunning());
    }
    // Finished through pin 0 ends the chain quietly.
    myLines.clear();
    bad->myMode = BadResultNode::Mode::FinishedThroughPinZero;
    EXPECT_TRUE(myGraph.RunEntryPoint("Go"));
    EXPECT_TRUE(myLines.empty());
    EXPECT_TRUE(myJournal.empty());
}

// BadResultNode calls the event "Called" by node id. That event's chain runs (Inside), while the
// caller is neither called again nor continued through Out, so After never appears.
TEST_F(ScriptGraphExecutorTest, ACalledEventRunsItsChainAndTheCallerLeavesWithoutARerun)
{
    auto* start = Event("Go");
    auto* called = Event("Called");
    auto* bad = Create<BadResultNode>();
    auto* inside = Trace("Inside");
    auto* after = Trace("After");
    bad->myMode = BadResultNode::Mode::CallEvent;
    bad->myCallTarget = called->GetId();
    Link(start, "Output", bad);
    Link(bad, "Out", after);
    Link(called, "Output", inside);
    EXPECT_TRUE(myGraph.RunEntryPoint("Go"));
    EXPECT_EQ(myJournal, std::vector<std::string>{"Inside"});
    EXPECT_TRUE(myLines.empty());
}

// Add first starts "Second", which is queued, and then fails to set its result. The error ends the
// run with one line and After does not run. The queued start stays as one pending frame, and the
// node keeps the error text without the "ERROR: " prefix.
TEST_F(ScriptGraphExecutorTest, ANodeErrorEndsTheRunAndPendingFramesRunAtTheNextStart)
{
    auto* first = Event("First");
    auto* second = Event("Second");
    auto* add = Trace("Add");
    auto* after = Trace("After");
    auto* other = Trace("Other");
    add->myFail = true;
    add->myStartsEntry = "Second";
    Link(first, "Output", add);
    Link(add, "Out", after);
    Link(second, "Output", other);
    EXPECT_TRUE(myGraph.RunEntryPoint("First"));
    EXPECT_EQ(myLines, std::vector<std::string>{"ERROR: Could not set result! Node: Add"});
    EXPECT_EQ(myJournal, (std::vector<std::string>{"Add", "started"}));
    EXPECT_EQ(myGraph.GetPendingFrameCount(), 1u);
    EXPECT_EQ(add->GetLastError(), "Could not set result! Node: Add");

    // The queued "Second" runs first at the next start, then the new one.
    myJournal.clear();
    add->myFail = false;
    add->myStartsEntry.clear();
    // The second run first drains the frame left from before (Other) and then runs its own chain.
    // A clean pass clears Add's last error.
    EXPECT_TRUE(myGraph.RunEntryPoint("First"));
    EXPECT_EQ(myJournal, (std::vector<std::string>{"Other", "Add", "After"}));
    EXPECT_EQ(add->GetLastError(), "");
}

// Arguments are matched to the event's output pins by name. "Delta Time" is a Float on both sides,
// so 0.016 is copied onto the pin. "Count" is a Float argument against an Integer pin, so one line
// reports the mismatch and the pin keeps the 7 set on it before the run.
TEST_F(ScriptGraphExecutorTest, ArgumentsReachTheEventsOutputsAndAMismatchIsReported)
{
    auto* event = Create<ScriptTest::ArgsEventNode>();
    ASSERT_TRUE(myGraph.RegisterEntryPoint(event, ""));
    ScriptGraphArguments arguments;
    arguments.emplace("Delta Time", PinValue::CreateOf<float>());
    *arguments.at("Delta Time").Get<float>() = 0.016f;
    arguments.emplace("Count", PinValue::CreateOf<float>());
    *event->GetPinByName("Count").GetValue().Get<std::int32_t>() = 7;
    EXPECT_TRUE(myGraph.RunEntryPoint("ArgsEvent", &arguments));
    EXPECT_EQ(*event->GetPinByName("Delta Time").GetValue().Get<float>(), 0.016f);
    EXPECT_EQ(*event->GetPinByName("Count").GetValue().Get<std::int32_t>(), 7);
    EXPECT_EQ(myLines, std::vector<std::string>{"Pin Count was found on the event Args but the pin types do not match! "
                                                "Argument type is Float while Pin type is Integer."});
    EXPECT_EQ(event->GetArguments().size(), 2u);
}

// Outside any run, each GetPinData on a pin linked to a pure node evaluates that node again. Two
// reads count two evaluations, and once the node fails, the read yields null instead of a pin.
TEST_F(ScriptGraphExecutorTest, PureSourcesAreEvaluatedOnEveryReadAndAFailingOneGivesNull)
{
    auto* add = Create<ScriptTest::AddNode>();
    auto* reader = Create<ScriptTest::ExecNode>();
    ASSERT_TRUE(myGraph.LinkPins(add->GetPinByName("Sum").GetId(), reader->GetPinByName("Ratio").GetId()));
    EXPECT_NE(reader->GetPinData("Ratio"), nullptr);
    EXPECT_NE(reader->GetPinData("Ratio"), nullptr);
    EXPECT_EQ(add->myEvaluations, 2);
    add->myFail = true;
    EXPECT_EQ(reader->GetPinData("Ratio"), nullptr);
}

// Each latent start takes the next handle number: First gets 1 and Second gets 2. The handle also
// appears on the node's Handle output pin.
TEST_F(ScriptGraphExecutorTest, LatentHandlesAreHandedOutInOrderAndReplacedOnARerun)
{
    auto* first = Event("First");
    auto* second = Event("Second");
    auto* a = Create<ScriptTest::WorkerLatentNode>();
    auto* b = Create<ScriptTest::WorkerLatentNode>();
    Link(first, "Output", a);
    Link(second, "Output", b);
    std::vector<ScriptTest::WorkerLatentNode::Resumed> resumed;
    ScriptTest::WorkerLatentNode::ourResumed = &resumed;

    ASSERT_TRUE(myGraph.RunEntryPoint("First"));
    ASSERT_TRUE(myGraph.RunEntryPoint("Second"));
    EXPECT_EQ(a->GetLatentHandle(), 1);
    EXPECT_EQ(b->GetLatentHandle(), 2);
    EXPECT_EQ(a->GetPinByName("Handle").GetValue().Get<ScriptGraphLatentHandle>()->myHandle, 1);
    // Keeping the first run's work here and clearing the node's pointer leaves firstWork as the
    // only holder of that run's worker.
    std::shared_ptr<ScriptTest::LatentWork> firstWork = a->myWork;
    a->myWork = nullptr;
    // A rerun of the same node drops handle 1 and takes the next number, 3. FindLatentNode now
    // finds the node only under 3.
    ASSERT_TRUE(myGraph.RunEntryPoint("First"));
    EXPECT_EQ(a->GetLatentHandle(), 3);
    EXPECT_EQ(myGraph.FindLatentNode(1), nullptr);
    EXPECT_EQ(myGraph.FindLatentNode(3), a);

    // The first run's worker resumes with handle 1, which nobody holds any more.
    firstWork->Open();
    firstWork->WaitDone();
    myGraph.RunQueuedResumes();
    EXPECT_TRUE(resumed.empty());

    // Cancelling handle 2 releases it and sets its worker's stop flag. A second cancel of the same
    // handle finds nothing and returns false.
    EXPECT_TRUE(myGraph.CancelLatent(2));
    EXPECT_FALSE(myGraph.CancelLatent(2));
    EXPECT_TRUE(b->myWork->myStop.load());
    b->myWork->WaitDone();
    a->myWork->Open();
    a->myWork->WaitDone();
    // Only the resume carrying the live handle 3 reaches a node.
    myGraph.RunQueuedResumes();
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].myHandle, 3);
    ScriptTest::WorkerLatentNode::ourResumed = nullptr;
}

// Three separate bounds are hit here. Each ends its run with a single line, while RunEntryPoint
// still returns true.
TEST_F(ScriptGraphExecutorTest, BoundsStopCyclesAndEndlessLoops)
{
    // An exec cycle: A -> B -> A ...
    auto* start = Event("Cycle");
    auto* a = Trace("A");
    auto* b = Trace("B");
    Link(start, "Output", a);
    Link(a, "Out", b);
    Link(b, "Out", a);
    // The journal is unhooked so that the hundreds of thousands of trace runs in the cycle are not
    // stored.
    TraceNode::ourJournal = nullptr;
    EXPECT_TRUE(myGraph.RunEntryPoint("Cycle"));
    ASSERT_EQ(myLines.size(), 1u);
    // Finished frames leave at once, so the cycle stacks nothing and ends at the work bound.
    EXPECT_TRUE(myLines[0] == "ERROR: More than 500000 steps of work in one run (an endless loop)! Node: A" ||
                myLines[0] == "ERROR: More than 500000 steps of work in one run (an endless loop)! Node: B")
        << myLines[0];
    EXPECT_FALSE(myGraph.IsRunning());

    // A node that never finishes.
    myLines.clear();
    // A node that reports In Progress on every call never finishes, and the same work bound stops
    // it, naming the node.
    auto* loop = Event("Loop");
    auto* forever = Create<BadResultNode>();
    forever->myMode = BadResultNode::Mode::ForeverInProgress;
    Link(loop, "Output", forever);
    EXPECT_TRUE(myGraph.RunEntryPoint("Loop"));
    EXPECT_EQ(myLines, std::vector<std::string>{
                           "ERROR: More than 500000 steps of work in one run (an endless loop)! Node: Bad"});

    // A data cycle between two pure nodes, read by an exec node.
    myLines.clear();
    // x and y feed each other's A pin. Reading x's Sum from an exec node re-enters x while it is
    // still being evaluated, and this is reported as a data cycle instead of recursing without
    // end.
    auto* data = Event("Data");
    auto* x = Create<ScriptTest::AddNode>();
    auto* y = Create<ScriptTest::AddNode>();
    auto* reader = Create<ScriptTest::SumReaderNode>();
    ASSERT_TRUE(myGraph.LinkPins(x->GetPinByName("Sum").GetId(), y->GetPinByName("A").GetId()));
    ASSERT_TRUE(myGraph.LinkPins(y->GetPinByName("Sum").GetId(), x->GetPinByName("A").GetId()));
    ASSERT_TRUE(myGraph.LinkPins(x->GetPinByName("Sum").GetId(), reader->GetPinByName("Value").GetId()));
    Link(data, "Output", reader);
    EXPECT_TRUE(myGraph.RunEntryPoint("Data"));
    ASSERT_EQ(myLines.size(), 1u);
    EXPECT_EQ(myLines[0], "ERROR: Pure node read again while it is being evaluated (a data cycle)! Node: Add");

    // The graph stays usable.
    myLines.clear();
    auto* fine = Event("Fine");
    Link(fine, "Output", Trace("Fine"));
    // With the journal back, the last check sees the Fine run, which must succeed with no line
    // left over from the failed runs.
    TraceNode::ourJournal = &myJournal;
    EXPECT_TRUE(myGraph.RunEntryPoint("Fine"));
    EXPECT_EQ(myJournal, std::vector<std::string>{"Fine"});
    EXPECT_TRUE(myLines.empty());
}

// Long acyclic graphs run to their end; only real cycles fail, each naming a node on it.
TEST_F(ScriptGraphExecutorTest, LongChainsRunAndOnlyRealCyclesFail)
{
    // 12,000 exec nodes in one chain.
    ScriptGraphNode* previous = Event("Long");
    // The event's exec output is named Output while each trace's is Out, so the output name
    // switches after the first link.
    const char* output = "Output";
    std::vector<TraceNode*> chain;
    for (int i = 0; i < 12000; ++i)
    {
        chain.push_back(Trace(i == 11999 ? "Last" : "Link"));
        Link(previous, output, chain.back());
        previous = chain.back();
        output = "Out";
    }
    // All 12,000 nodes run and nothing is reported, so chain length alone hits no bound.
    EXPECT_TRUE(myGraph.RunEntryPoint("Long"));
    // The streamed message is evaluated only when the check fails, so front() is read only when
    // myLines holds a line.
    EXPECT_TRUE(myLines.empty()) << myLines.front();
    ASSERT_EQ(myJournal.size(), 12000u);
    EXPECT_EQ(myJournal.back(), "Last");

    // Pure chains 300 and 3,000 deep: each Add adds its B of 1 to the sum before it.
    for (int depth : {300, 3000})
    {
        SCOPED_TRACE(depth);
        myLines.clear();
        ScriptTest::AddNode* last = nullptr;
        // Each Add's B is 1 and its A is linked to the previous Sum, so the sums count up by one
        // per node: a depth of 300 ends with 300 on the last Sum.
        for (int i = 0; i < depth; ++i)
        {
            auto* add = Create<ScriptTest::AddNode>();
            *add->GetPinByName("B").GetValue().Get<float>() = 1.0f;
            if (last != nullptr)
                ASSERT_TRUE(myGraph.LinkPins(last->GetPinByName("Sum").GetId(), add->GetPinByName("A").GetId()));
            last = add;
        }
        const std::string name = "Deep" + std::to_string(depth);
        auto* reader = Create<ScriptTest::SumReaderNode>();
        ASSERT_TRUE(myGraph.LinkPins(last->GetPinByName("Sum").GetId(), reader->GetPinByName("Value").GetId()));
        Link(Event(name.c_str()), "Output", reader);
        EXPECT_TRUE(myGraph.RunEntryPoint(name));
        EXPECT_TRUE(myLines.empty()) << myLines.front();
        EXPECT_EQ(*last->GetPinByName("Sum").GetValue().Get<float>(), static_cast<float>(depth));
    }

    // A data cycle of three pure nodes behind a long acyclic part: it is named as a cycle.
    myLines.clear();
    // The links form x -> y -> z -> x, and the reader reads z's Sum.
    auto* x = Create<ScriptTest::AddNode>();
    auto* y = Create<ScriptTest::AddNode>();
    auto* z = Create<ScriptTest::AddNode>();
    ASSERT_TRUE(myGraph.LinkPins(x->GetPinByName("Sum").GetId(), y->GetPinByName("A").GetId()));
    ASSERT_TRUE(myGraph.LinkPins(y->GetPinByName("Sum").GetId(), z->GetPinByName("A").GetId()));
    ASSERT_TRUE(myGraph.LinkPins(z->GetPinByName("Sum").GetId(), x->GetPinByName("A").GetId()));
    auto* reader = Create<ScriptTest::SumReaderNode>();
    ASSERT_TRUE(myGraph.LinkPins(z->GetPinByName("Sum").GetId(), reader->GetPinByName("Value").GetId()));
    Link(Event("Ring"), "Output", reader);
    EXPECT_TRUE(myGraph.RunEntryPoint("Ring"));
    EXPECT_EQ(myLines,
              std::vector<std::string>{"ERROR: Pure node read again while it is being evaluated (a data cycle)! "
                                       "Node: Add"});
    // Found on the way in: nothing on the cycle is evaluated twice.
    EXPECT_EQ(z->myEvaluations, 1);
    EXPECT_EQ(x->myEvaluations, 1);

    // The failed entries leave the others runnable.
    myLines.clear();
    // Deep300 was registered earlier in this test. Running it again checks that the failed Ring
    // run did not leave the graph unusable.
    EXPECT_TRUE(myGraph.RunEntryPoint("Deep300"));
    EXPECT_TRUE(myLines.empty()) << myLines.front();
}

// A chain deeper than the native stack allows to nest is stopped with its own message.
TEST_F(ScriptGraphExecutorTest, APureChainPastTheDepthGuardSaysItIsTooDeep)
{
    ScriptTest::AddNode* last = nullptr;
    // A chain ten nodes longer than MaxPureDepth pushes the nesting past the depth guard, which
    // stops the pull with its own line.
    for (int i = 0; i < ScriptGraph::MaxPureDepth + 10; ++i)
    {
        auto* add = Create<ScriptTest::AddNode>();
        if (last != nullptr)
            ASSERT_TRUE(myGraph.LinkPins(last->GetPinByName("Sum").GetId(), add->GetPinByName("A").GetId()));
        last = add;
    }
    auto* reader = Create<ScriptTest::SumReaderNode>();
    ASSERT_TRUE(myGraph.LinkPins(last->GetPinByName("Sum").GetId(), reader->GetPinByName("Value").GetId()));
    Link(Event("Deep"), "Output", reader);
    EXPECT_TRUE(myGraph.RunEntryPoint("Deep"));
    EXPECT_EQ(myLines,
              std::vector<std::string>{"ERROR: Pure evaluation nested more than 4096 deep (too deep)! Node: Add"});
}

// On a thread with a small stack a deep pull stops cleanly before the stack runs out.
TEST_F(ScriptGraphExecutorTest, APullThatWouldOverflowASmallStackFailsInstead)
{
    ScriptTest::AddNode* last = nullptr;
    // 3,000 nodes is a depth the long-chain test runs clean. Here it runs on a thread with a 512
    // KiB stack.
    for (int i = 0; i < 3000; ++i)
    {
        auto* add = Create<ScriptTest::AddNode>();
        if (last != nullptr)
            ASSERT_TRUE(myGraph.LinkPins(last->GetPinByName("Sum").GetId(), add->GetPinByName("A").GetId()));
        last = add;
    }
    auto* reader = Create<ScriptTest::SumReaderNode>();
    ASSERT_TRUE(myGraph.LinkPins(last->GetPinByName("Sum").GetId(), reader->GetPinByName("Value").GetId()));
    Link(Event("Deep"), "Output", reader);

    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    // A lambda with no captures converts to the plain function pointer pthread_create needs, and
    // the graph is passed through the void* argument.
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* aGraph) -> void* {
                      static_cast<ScriptGraph*>(aGraph)->RunEntryPoint("Deep");
                      return nullptr;
                  },
                  &myGraph),
              0);
    // Joining before reading myLines makes the sink's writes from that thread visible here.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(myLines.size(), 1u);
    // The depth in the middle of the line is not fixed by this test, so only the line's start and
    // end are checked.
    EXPECT_TRUE(myLines[0].starts_with("ERROR: Pure evaluation nested ")) << myLines[0];
    EXPECT_TRUE(myLines[0].ends_with(" deep fills the stack (too deep)! Node: Add")) << myLines[0];
}

// Reads from outside a run (tools, tests) are bounded one read at a time: a cycle fails that read
// with its line, and neither it nor many reads before poison the reads after.
TEST_F(ScriptGraphExecutorTest, ReadsOutsideARunAreBoundedEachOnItsOwn)
{
    // x and y form a data cycle, while source feeds the reader with no cycle.
    auto* x = Create<ScriptTest::AddNode>();
    auto* y = Create<ScriptTest::AddNode>();
    ASSERT_TRUE(myGraph.LinkPins(x->GetPinByName("Sum").GetId(), y->GetPinByName("A").GetId()));
    ASSERT_TRUE(myGraph.LinkPins(y->GetPinByName("Sum").GetId(), x->GetPinByName("A").GetId()));
    auto* source = Create<ScriptTest::AddNode>();
    auto* reader = Create<ScriptTest::SumReaderNode>();
    ASSERT_TRUE(myGraph.LinkPins(source->GetPinByName("Sum").GetId(), reader->GetPinByName("Value").GetId()));

    // Reading into the cycle twice gives the same single line both times, so a failed read leaves
    // nothing behind that changes the next one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        myLines.clear();
        EXPECT_EQ(x->GetPinData("A"), nullptr);
        EXPECT_EQ(myLines, std::vector<std::string>{"ERROR: Pure node read again while it is being evaluated (a data "
                                                    "cycle)! Node: Add"});
    }
    myLines.clear();
    const ScriptGraphPin* sum = &source->GetPinByName("Sum");
    // MaxWork + 10 separate reads all succeed, each evaluating source once. The work bound
    // therefore counts per read and does not build up across reads.
    for (std::size_t read = 0; read < ScriptGraph::MaxWork + 10; ++read)
        ASSERT_EQ(reader->GetPinData("Value"), sum) << read;
    EXPECT_TRUE(myLines.empty());
    EXPECT_EQ(source->myEvaluations, static_cast<int>(ScriptGraph::MaxWork + 10));
}
