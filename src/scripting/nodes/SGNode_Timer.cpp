/*
 * Starts the Timer node's runs and drives their firings. Execute stores "Repeat" and "Time" in the
 * node's shared Settings. When ScriptLatentClock::GameTime has a value, it schedules the run on
 * the game clock through PostOnGameClock; otherwise it detaches a RunTimerWorker thread. Both
 * paths post resumptions to the graph's resume inbox under the run's handle. The node keeps only
 * weak pointers to its runs, which its destructor and CancelLatentWork use to stop them.
 */
#include "scripting/nodes/SGNode_Timer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <typeinfo>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/ScriptGraphResumeInbox.h"
#include "scripting/ScriptLatentClock.h"
#include "scripting/nodes/ScriptLatentRun.h"

namespace
{
// Raised before a worker thread is created and lowered as the worker returns, so
// GetRunningWorkerCount also counts a thread that is still starting.
std::atomic<int> ourRunningWorkers{0};

// Holds the inbox, the shared settings and its run, never the node or the graph.
void RunTimerWorker(std::shared_ptr<SGNode_Timer::Settings> someSettings, std::shared_ptr<ScriptLatentRun> aRun,
                    std::shared_ptr<ScriptGraphResumeInbox> anInbox)
{
    for (;;)
    {
        // Time is read again on every pass from Settings shared by all runs of the node, so a
        // later Execute that writes a new "Time" changes the period of runs already going.
        const std::int32_t milliseconds = SGNode_Timer::ToMilliseconds(someSettings->myTime.load());
        // A period of 0 or less skips the sleep; for example, 0.0004 s truncates to 0 ms. SleepFor
        // returns false only when Stop came during the sleep.
        if (milliseconds > 0 && !aRun->SleepFor(milliseconds))
            break;
        // Catches a stop that arrived while no sleep was taken.
        if (aRun->IsStopped())
            break;
        // The next firing is posted only once this one was taken, so a period of 0 fires once
        // per update of the owner instead of flooding its inbox.
        aRun->ExpectDone();
        // The callback releases WaitDone below. A refused post ends the worker, since nothing
        // would ever call MarkDone.
        if (!anInbox->Post(aRun->GetHandle(), {}, [aRun] { aRun->MarkDone(); }))
            break;
        // Repeat is read after each firing, so a false value written by any Execute of the node
        // ends the loop from the next pass.
        if (!aRun->WaitDone() || !someSettings->myRepeat.load())
            break;
    }
    // Every break leads here, so the count drops exactly once per worker.
    --ourRunningWorkers;
}

// At a fixed step: the run's next firing, due "Time" game seconds from now (in whole milliseconds,
// as the worker sleeps); each firing, once taken, schedules the next while "Repeat" holds.
void PostOnGameClock(std::shared_ptr<SGNode_Timer::Settings> someSettings, std::shared_ptr<ScriptLatentRun> aRun,
                     const std::shared_ptr<ScriptGraphResumeInbox>& anInbox, double aNow)
{
    // A stopped run schedules nothing more, so a cancel ends the chain at its next firing.
    if (aRun->IsStopped())
        return;
    // Negative times clamp to 0 so the due time is never before aNow; for example, Time 1.2345
    // gives 1234 ms and a due time of aNow + 1.234.
    const std::int32_t milliseconds = std::max(0, SGNode_Timer::ToMilliseconds(someSettings->myTime.load()));
    const double due = aNow + static_cast<double>(milliseconds) / 1000.0;
    // Held weakly so a pending firing does not keep the inbox alive; once it is gone, lock fails
    // and the chain ends.
    std::weak_ptr<ScriptGraphResumeInbox> weakInbox = anInbox;
    ScriptLatentClock::PostAt(anInbox, due, aRun->GetHandle(), [someSettings, aRun, weakInbox] {
        // The next due time counts from the game time at this firing; with no game time, the chain
        // ends.
        const std::optional<double> now = ScriptLatentClock::GameTime();
        const std::shared_ptr<ScriptGraphResumeInbox> inbox = weakInbox.lock();
        if (now && inbox && someSettings->myRepeat.load())
            PostOnGameClock(someSettings, aRun, inbox, *now);
    });
}
} // namespace

SGNode_Timer::SGNode_Timer()
{
    AddFlags(FlagLatent);
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Time", typeid(float), PinDirection::Input);
    CreateDataPin("Repeat", typeid(bool), PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Output);
    CreateExecPin("On Timer", PinDirection::Output);
}

// Stopping wakes sleeping or waiting workers so they end without posting again; each worker keeps
// its own shared pointers, so the node going away frees nothing they use.
SGNode_Timer::~SGNode_Timer()
{
    for (const std::weak_ptr<ScriptLatentRun>& weakRun : myRuns)
        if (const std::shared_ptr<ScriptLatentRun> run = weakRun.lock())
            run->Stop();
}

void SGNode_Timer::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    NodeResult ignored;
    // The base result is discarded; this node sets aResult itself below.
    ScriptGraphNode::Execute(ignored, aInputPin, aResumed);
    bool repeat = false;
    if (!ReadPinValue("Repeat", repeat))
        return ReportError(aResult, "Could not determine repeat settings!");
    // Written before the resumed branch, so the "On Timer" pass of a firing can switch repeating
    // off for later firings.
    mySettings->myRepeat = repeat;
    if (aResumed)
        return ContinueThrough(aResult, "On Timer", NodeResult::Status::Finished);

    float time = 0.0f;
    if (!ReadPinValue("Time", time))
        return ReportError(aResult, "Could not determine time settings!");
    mySettings->myTime = time;
    // Published on "Handle" so the graph can name this run when cancelling it.
    const std::int32_t handle = GetLatentHandle();
    WritePinValue("Handle", ScriptGraphLatentHandle{handle});

    // Without a graph, no run is started, yet the node still continues through "Output".
    if (GetGraph() != nullptr)
    {
        // Drops runs that have ended so myRuns does not grow with every start.
        std::erase_if(myRuns, [](const std::weak_ptr<ScriptLatentRun>& aRun) { return aRun.expired(); });
        auto run = std::make_shared<ScriptLatentRun>(handle);
        if (const std::optional<double> now = ScriptLatentClock::GameTime())
        {
            PostOnGameClock(mySettings, run, GetGraph()->GetResumeInbox(), *now);
            myRuns.push_back(std::move(run));
            return ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
        }
        // Counted before the thread exists; if creating the thread throws, the catch undoes the
        // count and rethrows.
        ++ourRunningWorkers;
        try
        {
            std::thread(RunTimerWorker, mySettings, run, GetGraph()->GetResumeInbox()).detach();
        }
        catch (...)
        {
            --ourRunningWorkers;
            throw;
        }
        myRuns.push_back(std::move(run));
    }
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

void SGNode_Timer::Evaluate(NodeResult& aResult)
{
    // Never reached by a read (the node has exec pins); the work is in Execute.
    aResult.myStatus = NodeResult::Status::Error;
    aResult.myPin = -1;
}

void SGNode_Timer::CancelLatentWork(std::int32_t)
{
    for (const std::weak_ptr<ScriptLatentRun>& weakRun : myRuns)
        if (const std::shared_ptr<ScriptLatentRun> run = weakRun.lock(); run && run->GetHandle() == GetLatentHandle())
            run->Stop();
}

std::int32_t SGNode_Timer::ToMilliseconds(float aSeconds)
{
    const float milliseconds = aSeconds * 1000.0f;
    if (std::isnan(milliseconds))
        return 0;
    // 2147483648.0f is exactly 2^31, and the range checks come before the cast because converting
    // an out-of-range float is undefined; 3e6 s gives 3e9 ms and returns the int32 maximum, 1.5 s
    // gives 1500, and -0.0009 s gives 0.
    if (milliseconds >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (milliseconds <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(milliseconds);
}

int SGNode_Timer::GetRunningWorkerCount()
{
    return ourRunningWorkers.load();
}
