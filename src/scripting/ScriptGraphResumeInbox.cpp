/*
 * A mutex-guarded queue of resumptions. Post appends unless Close has run, and Take empties the
 * queue in one swap. Close marks the queue closed and then calls the done callback of each
 * resumption still waiting, so no worker blocks on one that will never run.
 */
#include "scripting/ScriptGraphResumeInbox.h"

#include <utility>

bool ScriptGraphResumeInbox::Post(std::int32_t aHandle, ScriptGraphArguments someArguments,
                                  std::function<void()> aOnDone)
{
    std::lock_guard lock(myMutex);
    if (myIsClosed)
        return false;
    myResumes.push_back(Resume{aHandle, std::move(someArguments), std::move(aOnDone)});
    return true;
}

std::vector<ScriptGraphResumeInbox::Resume> ScriptGraphResumeInbox::Take()
{
    std::lock_guard lock(myMutex);
    // Swapping in an empty vector hands the caller everything at once; later posts wait for the
    // next Take.
    return std::exchange(myResumes, {});
}

void ScriptGraphResumeInbox::Close()
{
    std::vector<Resume> dropped;
    {
        std::lock_guard lock(myMutex);
        myIsClosed = true;
        dropped = std::exchange(myResumes, {});
    }
    // Outside the lock: a waiting worker may post again at once (and be refused).
    for (Resume& resume : dropped)
        if (resume.myOnDone)
            resume.myOnDone();
}

bool ScriptGraphResumeInbox::IsClosed() const
{
    std::lock_guard lock(myMutex);
    return myIsClosed;
}
