/*
 * Keeps one process-wide list of game-time waits, each holding a weak link to a graph's resume
 * inbox, a due time, a handle and a completion callback. PostAt appends to the list under a mutex.
 * PostDue, given one inbox and the current game time, takes out that inbox's due waits and every
 * wait whose inbox is gone, then posts or completes them after releasing the lock. GameTime gives
 * the clock only while the engine has a positive fixed step and a timer.
 */
#include "scripting/ScriptLatentClock.h"

#include "engine/Engine.h"
#include "scripting/ScriptGraphResumeInbox.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct Wait
{
    // Weak, so a pending wait does not keep a discarded graph's inbox alive; expired waits are
    // flushed by the next PostDue for any inbox.
    std::weak_ptr<ScriptGraphResumeInbox> myInbox;
    double myDueTime = 0.0;
    std::int32_t myHandle = 0;
    std::function<void()> myOnDone;
};

std::mutex ourMutex;
std::vector<Wait> ourWaits;
} // namespace

std::optional<double> ScriptLatentClock::GameTime()
{
    const Engine* engine = Engine::Get();
    // A step of zero or less means no fixed step, so there is no game time, just as with no engine
    // or timer.
    if (engine == nullptr || engine->GetFixedTimeStep() <= 0.0f || engine->GetTimer() == nullptr)
        return std::nullopt;
    return static_cast<double>(engine->GetTotalTime());
}

void ScriptLatentClock::PostAt(const std::shared_ptr<ScriptGraphResumeInbox>& anInbox, double aDueTime,
                               std::int32_t aHandle, std::function<void()> aOnDone)
{
    std::lock_guard lock(ourMutex);
    ourWaits.push_back(Wait{anInbox, aDueTime, aHandle, std::move(aOnDone)});
}

void ScriptLatentClock::PostDue(const ScriptGraphResumeInbox& anInbox, double aNow)
{
    std::vector<Wait> due;
    {
        std::lock_guard lock(ourMutex);
        // Both vectors keep post order. A wait due at 2.0 stays here at aNow 1.5 and is posted at
        // aNow 2.0, since the test is <=.
        std::vector<Wait> later;
        for (Wait& wait : ourWaits)
        {
            const std::shared_ptr<ScriptGraphResumeInbox> inbox = wait.myInbox.lock();
            // A graph that is gone takes nothing more; its waits are told so and dropped.
            if (inbox == nullptr || (inbox.get() == &anInbox && wait.myDueTime <= aNow))
                due.push_back(std::move(wait));
            else
                later.push_back(std::move(wait));
        }
        ourWaits = std::move(later);
    }
    // Outside the lock: a refused post or a dropped wait is done at once, and may ask for the next.
    for (Wait& wait : due)
    {
        const std::shared_ptr<ScriptGraphResumeInbox> inbox = wait.myInbox.lock();
        // If the inbox is gone or refuses the post, the callback runs here, so the node still
        // learns that its wait ended.
        if (inbox == nullptr || !inbox->Post(wait.myHandle, {}, wait.myOnDone))
        {
            if (wait.myOnDone)
                wait.myOnDone();
        }
    }
}
