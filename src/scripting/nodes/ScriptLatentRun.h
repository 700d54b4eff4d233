#pragma once
// The stop state of one run of a latent node, shared by the node and the run's worker thread:
// the worker sleeps and waits on it, the node stops it (a cancel, the node going away).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ScriptLatentRun
{
public:
    explicit ScriptLatentRun(std::int32_t aHandle) : myHandle(aHandle) {}

    std::int32_t GetHandle() const { return myHandle; }

    // Wakes the worker at once; it ends without firing again.
    void Stop();
    bool IsStopped() const;

    // Sleeps for the milliseconds, in waits of at most a day; false when stopped meanwhile.
    bool SleepFor(std::int32_t aMilliseconds);

    // The worker's last resumption was run or dropped by the graph's owner.
    void MarkDone();
    // Before posting a resumption.
    void ExpectDone();
    // Until MarkDone or Stop; false when stopped.
    bool WaitDone();

private:
    const std::int32_t myHandle;
    mutable std::mutex myMutex;
    std::condition_variable myWake;
    bool myIsStopped = false;
    bool myIsDone = false;
};
