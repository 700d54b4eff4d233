#include "scripting/ScriptGraphResumeInbox.h"

#include <utility>

bool ScriptGraphResumeInbox::Post(std::int32_t aHandle, ScriptGraphArguments someArguments)
{
    std::lock_guard lock(myMutex);
    if (myIsClosed)
        return false;
    myResumes.push_back(Resume{aHandle, std::move(someArguments)});
    return true;
}

std::vector<ScriptGraphResumeInbox::Resume> ScriptGraphResumeInbox::Take()
{
    std::lock_guard lock(myMutex);
    return std::exchange(myResumes, {});
}

void ScriptGraphResumeInbox::Close()
{
    std::lock_guard lock(myMutex);
    myIsClosed = true;
    myResumes.clear();
}

bool ScriptGraphResumeInbox::IsClosed() const
{
    std::lock_guard lock(myMutex);
    return myIsClosed;
}
