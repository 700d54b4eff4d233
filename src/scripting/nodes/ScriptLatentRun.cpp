/*
 * Keeps one run's stop and done flags under one mutex with one condition variable. The worker
 * sleeps with SleepFor, resets the done flag with ExpectDone before each post, and blocks in
 * WaitDone until MarkDone or Stop notifies it.
 */
#include "scripting/nodes/ScriptLatentRun.h"

#include <algorithm>

void ScriptLatentRun::Stop()
{
    {
        std::lock_guard lock(myMutex);
        myIsStopped = true;
    }
    myWake.notify_all();
}

bool ScriptLatentRun::IsStopped() const
{
    std::lock_guard lock(myMutex);
    return myIsStopped;
}

bool ScriptLatentRun::SleepFor(std::int32_t aMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    // One day, 86,400,000 ms, caps each single wait; the loop checks the deadline again, which
    // also absorbs spurious wakeups.
    constexpr std::chrono::milliseconds longestWait(86'400'000);
    // Zero or a negative count is already past the deadline, so an unstopped run returns true at
    // once.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(aMilliseconds);
    std::unique_lock lock(myMutex);
    while (!myIsStopped)
    {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return true;
        myWake.wait_until(lock, std::min(deadline, now + longestWait));
    }
    return false;
}

void ScriptLatentRun::MarkDone()
{
    {
        std::lock_guard lock(myMutex);
        myIsDone = true;
    }
    myWake.notify_all();
}

void ScriptLatentRun::ExpectDone()
{
    std::lock_guard lock(myMutex);
    // Reset before each post so a MarkDone from an earlier firing cannot satisfy the next
    // WaitDone.
    myIsDone = false;
}

bool ScriptLatentRun::WaitDone()
{
    std::unique_lock lock(myMutex);
    myWake.wait(lock, [this] { return myIsDone || myIsStopped; });
    // Stop wins even when done was also set.
    return !myIsStopped;
}
