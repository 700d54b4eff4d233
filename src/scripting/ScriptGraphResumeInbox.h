#pragma once
// Resumptions posted by latent workers on any thread, taken by the graph's owner on the main
// thread. Shared between the graph and its workers; once the graph is gone, posts are dropped.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "scripting/ScriptGraphArguments.h"

class ScriptGraphResumeInbox
{
public:
    struct Resume
    {
        std::int32_t myHandle = 0;
        ScriptGraphArguments myArguments;
        // Called on the owner's thread once the resumption has run or was dropped, so a worker
        // can wait for it before posting the next one.
        std::function<void()> myOnDone;
    };

    // False, and nothing kept, once the inbox is closed.
    bool Post(std::int32_t aHandle, ScriptGraphArguments someArguments = {}, std::function<void()> aOnDone = {});
    // Everything posted so far, in posting order.
    std::vector<Resume> Take();
    // Drops what waits, telling each that it is done; later posts are refused.
    void Close();
    bool IsClosed() const;

private:
    mutable std::mutex myMutex;
    std::vector<Resume> myResumes;
    bool myIsClosed = false;
};
