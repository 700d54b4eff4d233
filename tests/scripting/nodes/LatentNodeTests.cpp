/*
 * Tests the Timer and PlaySoundAndWait latent nodes, plus the Timer's seconds-to-milliseconds
 * conversion. Each test loads a small JSON graph, runs an entry point, and then calls
 * RunQueuedResumes repeatedly until the printed words show that a latent output has run. Timer
 * waits happen on worker threads counted by SGNode_Timer::GetRunningWorkerCount. The fixture
 * records that count in SetUp, and WorkersEnded waits for it to return to that value. The cases
 * cover single and repeating firing, cancelling through Cancel Latent Thread or CancelLatent,
 * unreadable pins, destroying the graph, and the fixed-step mode, where waits count game time and
 * use no workers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "NodeTestSupport.h"
#include "foundation/Timer.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/nodes/SGNode_PlaySoundAndWait.h"
#include "scripting/nodes/SGNode_Timer.h"
#include "support/EngineTestAccess.h"

using NodesTest::Find;
using Clock = std::chrono::steady_clock;

namespace
{
// Polls until the condition holds or five seconds pass (sanitizer builds are slow).
bool WaitFor(const std::function<bool()>& aCondition)
{
    // The deadline is computed once. The condition is checked before the deadline, so a condition
    // that already holds returns true without any sleep.
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
    while (!aCondition())
    {
        if (Clock::now() > giveUp)
            return false;
        // The 1 ms sleep keeps the poll from spinning, so a condition that runs RunQueuedResumes
        // is evaluated roughly once per millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int Count(const std::string& aText, std::string_view aWord)
{
    int count = 0;
    // Each search restarts one character after the last match, so overlapping matches are counted
    // too. For example, "fired\nfired\n" with "fired" gives 2.
    for (std::size_t at = aText.find(aWord); at != std::string::npos; at = aText.find(aWord, at + 1))
        ++count;
    return count;
}

// "Start" runs the Timer ("started" behind "Output", "fired" behind "On Timer"); "Cancel" runs
// Cancel Latent Thread on the Timer's "Handle".
std::string TimerGraph(float aTime, bool aRepeat)
{
    // Doubled braces are fmt escapes for literal JSON braces. The two placeholders receive Time as
    // a float and Repeat as 1 or 0.
    return fmt::format(R"({{"nodes": [
        {{"id": 1, "type": "INTERNAL_CustomEvent", "evt": "Start"}},
        {{"id": 2, "type": "SGNode_Timer", "pins": [{{"name": "Time", "value": {}}}, {{"name": "Repeat", "value": {}}}]}},
        {{"id": 3, "type": "PrintString", "pins": [{{"name": "String", "value": "started"}}]}},
        {{"id": 4, "type": "PrintString", "pins": [{{"name": "String", "value": "fired"}}]}},
        {{"id": 5, "type": "INTERNAL_CustomEvent", "evt": "Cancel"}},
        {{"id": 6, "type": "CancelLatentThread"}}],
      "edges": [
        {{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2}},
        {{"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 3}},
        {{"fromPin": "On Timer", "fromNode": 2, "toPin": "Input", "toNode": 4}},
        {{"fromPin": "Output", "fromNode": 5, "toPin": "Input", "toNode": 6}},
        {{"fromPin": "Handle", "fromNode": 2, "toPin": "Handle", "toNode": 6}}]}})",
                       aTime, aRepeat ? 1 : 0);
}

class LatentNodeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        NodesTest::Schema();
        // Workers of earlier tests have ended (each test waits for its own).
        myWorkersBefore = SGNode_Timer::GetRunningWorkerCount();
    }

    // Returns false if the count has not come back to the SetUp value within five seconds, so a
    // lingering worker fails the test rather than hanging it.
    bool WorkersEnded() const
    {
        return WaitFor([this] { return SGNode_Timer::GetRunningWorkerCount() == myWorkersBefore; });
    }

    // Updates until the word has been printed aTimes times.
    bool UpdateUntil(ScriptGraph& aGraph, std::string_view aWord, int aTimes)
    {
        // Each poll first runs the queued resumes on this thread so posted firings execute, then
        // counts the printed word. The test is >=, so an extra firing cannot make it wait forever.
        return WaitFor([&] {
            aGraph.RunQueuedResumes();
            return Count(myPrinted.myText, aWord) >= aTimes;
        });
    }

    // Collects PrintString output as text, while myOutput collects the "ERROR:" lines that the
    // tests compare.
    NodesTest::PrintCapture myPrinted;
    NodesTest::OutputCapture myOutput;
    int myWorkersBefore = 0;
};
} // namespace

// Cases: 0.0019 s is 1.9 ms and truncates to 1, 0.0009 s truncates to 0, and -0.0019 s gives -1
// rather than -2. NaN gives 0. Values past the int32 range, such as 1e10 s or infinity, clamp to
// its max or min.
TEST(LatentNodeConversionTest, SecondsBecomeWholeMillisecondsTowardZeroWithinTheRange)
{
    struct Case
    {
        float mySeconds;
        std::int32_t myMilliseconds;
    };
    const Case cases[] = {
        {0.05f, 50},
        {1.5f, 1500},
        {0.0019f, 1},
        {0.0009f, 0},
        {0.0f, 0},
        {-0.0019f, -1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e10f, std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {-1e10f, std::numeric_limits<std::int32_t>::min()},
    };
    // Streaming mySeconds names the failing input in the message.
    for (const Case& c : cases)
        EXPECT_EQ(SGNode_Timer::ToMilliseconds(c.mySeconds), c.myMilliseconds) << c.mySeconds;
}

TEST_F(LatentNodeTest, TimerGoesOnAtOnceAndFiresNoSoonerThanItsTimeAtAnUpdate)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.05f, false)));
    // The start time is taken before the timer starts, so the 50 ms check below is a lower bound
    // that cannot pass if the firing came early.
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    // "started" is printed during RunEntryPoint itself, before any update, while "fired" needs
    // RunQueuedResumes.
    EXPECT_EQ(myPrinted.myText, "started\n");
    // The first latent handle in a fresh graph is 1.
    EXPECT_EQ(Find<SGNode_Timer>(graph)->GetPinByName("Handle").GetValue().Get<ScriptGraphLatentHandle>()->myHandle, 1);
    ASSERT_TRUE(UpdateUntil(graph, "fired", 1));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
    // Not repeating: the worker ends after its one firing.
    EXPECT_TRUE(WorkersEnded());
    // This extra update after the worker has ended checks that no second firing was queued.
    graph.RunQueuedResumes();
    EXPECT_EQ(myPrinted.myText, "started\nfired\n");
    EXPECT_TRUE(myOutput.myLines.empty());
}

TEST_F(LatentNodeTest, RepeatingTimeOfZeroFiresOncePerUpdateUntilCancelled)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.0f, true)));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    int updates = 0;
    int firings = 0;
    // Each pass asserts that at most one firing arrived per RunQueuedResumes call. The cap of
    // 100000 updates at 200 µs, roughly 20 s, turns a stalled timer into a failure instead of an
    // endless loop.
    while (firings < 5)
    {
        ASSERT_LT(updates, 100000) << "the timer stopped firing";
        graph.RunQueuedResumes();
        ++updates;
        const int now = Count(myPrinted.myText, "fired");
        ASSERT_LE(now - firings, 1) << "more than one firing in an update";
        firings = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Cancelled through Cancel Latent Thread: the worker ends and nothing fires any more.
    ASSERT_TRUE(graph.RunEntryPoint("Cancel"));
    EXPECT_TRUE(WorkersEnded());
    graph.RunQueuedResumes();
    const int afterCancel = Count(myPrinted.myText, "fired");
    // One firing may already have been queued when Cancel ran, so the count may be one past the
    // last one seen.
    EXPECT_LE(afterCancel, firings + 1);
    // After 5 ms and one more update, the count must not have moved: nothing fires after
    // cancelling.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    graph.RunQueuedResumes();
    EXPECT_EQ(Count(myPrinted.myText, "fired"), afterCancel);
    EXPECT_TRUE(myOutput.myLines.empty());
}

TEST_F(LatentNodeTest, CancellingAWaitingRepeatingTimerEndsItsWorkerAtOnceUnfired)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(3600.0f, true)));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    // Start added exactly one worker, which waits for an hour.
    ASSERT_EQ(SGNode_Timer::GetRunningWorkerCount(), myWorkersBefore + 1);
    ASSERT_TRUE(graph.RunEntryPoint("Cancel"));
    EXPECT_TRUE(WorkersEnded());
    graph.RunQueuedResumes();
    EXPECT_EQ(myPrinted.myText, "started\n");
    // The handle is gone: cancelling again reports nothing to cancel at the runtime.
    EXPECT_FALSE(graph.CancelLatent(1));
}

// The worker is already waiting out its next period when Repeat turns false, so that period still
// fires, giving two firings. After that the worker ends, and the 60 ms sleep, two more 30 ms
// periods, shows no third firing.
TEST_F(LatentNodeTest, RepeatTurnedFalseWhileWaitingGivesOneMoreFiring)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.03f, true)));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    ASSERT_TRUE(UpdateUntil(graph, "fired", 1));
    *Find<SGNode_Timer>(graph)->GetPinByName("Repeat").GetValue().Get<bool>() = false;
    ASSERT_TRUE(UpdateUntil(graph, "fired", 2));
    EXPECT_TRUE(WorkersEnded());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    graph.RunQueuedResumes();
    EXPECT_EQ(Count(myPrinted.myText, "fired"), 2);
}

TEST_F(LatentNodeTest, TimerStartedTwiceHoldsTheNewerHandleAndOnlyItFires)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.02f, false)));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    auto* timer = Find<SGNode_Timer>(graph);
    // The second Start replaced the pin's handle with 2, and handle 1 can no longer be cancelled.
    EXPECT_EQ(timer->GetPinByName("Handle").GetValue().Get<ScriptGraphLatentHandle>()->myHandle, 2);
    EXPECT_FALSE(graph.CancelLatent(1));
    // Both workers fire; the older one's resumption is dropped.
    EXPECT_TRUE(WaitFor([&] {
        graph.RunQueuedResumes();
        return SGNode_Timer::GetRunningWorkerCount() == myWorkersBefore;
    }));
    graph.RunQueuedResumes();
    EXPECT_EQ(myPrinted.myText, "started\nstarted\nfired\n");
}

TEST_F(LatentNodeTest, UnreadableRepeatOrTimeEndsTheRunWithoutAWorker)
{
    // Each pin is retyped to std::string so its value cannot be read. No worker starts, one error
    // line is written, and "started" never prints because Output is not run.
    for (const char* pin : {"Repeat", "Time"})
    {
        SCOPED_TRACE(pin);
        ScriptGraph graph;
        ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.0f, false)));
        auto* timer = Find<SGNode_Timer>(graph);
        timer->GetPinByName(pin).SetValueType(typeid(std::string));
        // The fixture's captures are shared across loop passes, so they are cleared for each pin.
        myOutput.myLines.clear();
        myPrinted.myText.clear();
        ASSERT_TRUE(graph.RunEntryPoint("Start"));
        EXPECT_EQ(SGNode_Timer::GetRunningWorkerCount(), myWorkersBefore);
        ASSERT_EQ(myOutput.myLines.size(), 1U);
        EXPECT_EQ(myOutput.myLines[0], std::string(pin) == "Repeat"
                                           ? "ERROR: Could not determine repeat settings! Node: Timer"
                                           : "ERROR: Could not determine time settings! Node: Timer");
        EXPECT_EQ(myPrinted.myText, "");
    }
}

TEST_F(LatentNodeTest, UnreadableRepeatOnAResumeEndsThatRunOnly)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.0f, false)));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    // Repeat becomes unreadable after Start, so the error comes when the resume runs. Only that
    // run ends, along with its worker.
    Find<SGNode_Timer>(graph)->GetPinByName("Repeat").SetValueType(typeid(std::string));
    EXPECT_TRUE(WaitFor([&] {
        graph.RunQueuedResumes();
        return !myOutput.myLines.empty();
    }));
    ASSERT_EQ(myOutput.myLines.size(), 1U);
    EXPECT_EQ(myOutput.myLines[0], "ERROR: Could not determine repeat settings! Node: Timer");
    EXPECT_TRUE(WorkersEnded());
    EXPECT_EQ(myPrinted.myText, "started\n");
}

TEST_F(LatentNodeTest, GraphDestroyedWhileTimersWaitRunsNothingAndEndsTheirWorkers)
{
    // 3600 s keeps the workers waiting, while 0 s with Repeat keeps them firing constantly.
    // Destroying the graph must end both kinds without running "fired".
    for (const float time : {3600.0f, 0.0f})
    {
        SCOPED_TRACE(time);
        auto graph = std::make_unique<ScriptGraph>();
        ASSERT_TRUE(NodesTest::Load(*graph, TimerGraph(time, true)));
        ASSERT_TRUE(graph->RunEntryPoint("Start"));
        // A second run: its earlier run's handle is no longer mapped, yet it ends too.
        ASSERT_TRUE(graph->RunEntryPoint("Start"));
        // The graph is destroyed with no RunQueuedResumes call after Start, so any queued firing
        // is never run.
        graph.reset();
        EXPECT_TRUE(WorkersEnded());
        EXPECT_EQ(myPrinted.myText, "started\nstarted\n");
        myPrinted.myText.clear();
    }
}

TEST_F(LatentNodeTest, PlaySoundAndWaitFiresOnceAfterTheOutputChainAtTheNextUpdate)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, R"({"nodes": [
        {"id": 1, "type": "INTERNAL_CustomEvent", "evt": "Start"},
        {"id": 2, "type": "PlaySoundAndWait"},
        {"id": 3, "type": "PrintString", "pins": [{"name": "String", "value": "output"}]},
        {"id": 4, "type": "PrintString", "pins": [{"name": "String", "value": "finished"}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2},
        {"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 3},
        {"fromPin": "On Sound Finished", "fromNode": 2, "toPin": "Input", "toNode": 4}]})"));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    // The worker may already have posted, but the resumption waits for the update.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(myPrinted.myText, "output\n");
    EXPECT_EQ(Find<SGNode_PlaySoundAndWait>(graph)
                  ->GetPinByName("Handle")
                  .GetValue()
                  .Get<ScriptGraphLatentHandle>()
                  ->myHandle,
              1);
    ASSERT_TRUE(UpdateUntil(graph, "finished", 1));
    // Another 5 ms and update after "finished" shows that it fires only once.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    graph.RunQueuedResumes();
    EXPECT_EQ(myPrinted.myText, "output\nfinished\n");
    EXPECT_TRUE(myOutput.myLines.empty());
}

TEST_F(LatentNodeTest, CancelLatentThreadStopsTimersLinkedToItsAddedInputsByTheirFileNames)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, R"({"nodes": [
        {"id": 1, "type": "INTERNAL_CustomEvent", "evt": "Start"},
        {"id": 2, "type": "SGNode_Timer", "pins": [{"name": "Time", "value": 3600}, {"name": "Repeat", "value": true}]},
        {"id": 3, "type": "SGNode_Timer", "pins": [{"name": "Time", "value": 3600}, {"name": "Repeat", "value": true}]},
        {"id": 4, "type": "INTERNAL_CustomEvent", "evt": "Cancel"},
        {"id": 5, "type": "CancelLatentThread", "pins": [
            {"name": "Second timer", "dynamic": true, "type": 0, "direction": 1, "datatype": "Null"}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2},
        {"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 3},
        {"fromPin": "Output", "fromNode": 4, "toPin": "Input", "toNode": 5},
        {"fromPin": "Handle", "fromNode": 2, "toPin": "Handle", "toNode": 5},
        {"fromPin": "Handle", "fromNode": 3, "toPin": "Second timer", "toNode": 5}]})"));
    // All five edges load, including the one into the dynamic pin "Second timer".
    ASSERT_EQ(graph.GetEdges().size(), 5U);
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    ASSERT_EQ(SGNode_Timer::GetRunningWorkerCount(), myWorkersBefore + 2);
    // One Cancel run stops both timers, one linked through the fixed Handle pin and one through
    // the added pin, so handles 1 and 2 are both gone.
    ASSERT_TRUE(graph.RunEntryPoint("Cancel"));
    EXPECT_TRUE(WorkersEnded());
    EXPECT_FALSE(graph.CancelLatent(1));
    EXPECT_FALSE(graph.CancelLatent(2));
    EXPECT_TRUE(myOutput.myLines.empty());
}

// At a fixed step the latent nodes wait in game time, counted by the engine's timer: the timer
// fires in the first update whose total time has reached its time, again that long after each
// firing, and the sound's end comes with the next update, however long or short the updates take
// in real time, and without worker threads.
TEST_F(LatentNodeTest, AtAFixedStepTimerAndSoundWaitInGameTimeWithoutWorkers)
{
    // The engine gets a test Timer that advances only by hand. Each step adds 20,000,000 ns, so
    // every update is exactly the 0.02 s fixed step, whatever real time passes.
    TestSupport::ScopedEngine engine;
    Timer timer;
    EngineTestAccess::SetTimer(engine.Get(), &timer);
    constexpr float Step = 0.02f; // s
    EngineTestAccess::SetFixedTimeStep(engine.Get(), Step);
    std::int64_t ticks = timer.GetStartTicks();
    auto advance = [&] {
        ticks += 20'000'000; // ns, one step
        timer.UpdateAt(ticks);
    };

    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, TimerGraph(0.05f, true)));
    ASSERT_TRUE(graph.RunEntryPoint("Start"));
    // At a fixed step, Start creates no worker thread.
    EXPECT_EQ(SGNode_Timer::GetRunningWorkerCount(), myWorkersBefore);
    std::vector<int> firedAt;
    for (int update = 1; update <= 10; ++update)
    {
        advance();
        graph.RunQueuedResumes();
        // Real time would have fired a worker's timer by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(update == 1 ? 80 : 0));
        const int fired = Count(myPrinted.myText, "fired");
        // Records the update number of each new firing. The assert below fails if one update
        // produced two.
        if (fired > static_cast<int>(firedAt.size()))
            firedAt.push_back(update);
        ASSERT_EQ(fired, static_cast<int>(firedAt.size())) << "two firings in update " << update;
    }
    // 0.05 s from 0: the update at 0.06 s; then 0.05 s after each firing: 0.12 s and 0.18 s.
    EXPECT_EQ(firedAt, (std::vector<int>{3, 6, 9}));
    ASSERT_TRUE(graph.RunEntryPoint("Cancel"));
    // Five more steps, 0.1 s of game time and two periods, after Cancel must add no firing.
    for (int update = 0; update < 5; ++update)
    {
        advance();
        graph.RunQueuedResumes();
    }
    EXPECT_EQ(Count(myPrinted.myText, "fired"), 3);

    ScriptGraph sound;
    ASSERT_TRUE(NodesTest::Load(sound, R"({"nodes": [
        {"id": 1, "type": "INTERNAL_CustomEvent", "evt": "Start"},
        {"id": 2, "type": "PlaySoundAndWait"},
        {"id": 4, "type": "PrintString", "pins": [{"name": "String", "value": "finished"}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2},
        {"fromPin": "On Sound Finished", "fromNode": 2, "toPin": "Input", "toNode": 4}]})"));
    ASSERT_TRUE(sound.RunEntryPoint("Start"));
    // One fixed step is enough for the sound to report its end at the next update.
    advance();
    sound.RunQueuedResumes();
    EXPECT_EQ(Count(myPrinted.myText, "finished"), 1);
    EXPECT_EQ(SGNode_Timer::GetRunningWorkerCount(), myWorkersBefore);
    EXPECT_TRUE(myOutput.myLines.empty());
}
