#pragma once
// Resumptions posted by latent workers on any thread, taken by the graph's owner on the main
// thread. Shared between the graph and its workers; once the graph is gone, posts are dropped.

#include <cstdint>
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
    };

    // False, and nothing kept, once the inbox is closed.
    bool Post(std::int32_t aHandle, ScriptGraphArguments someArguments = {});
    // Everything posted so far, in posting order.
    std::vector<Resume> Take();
    void Close();
    bool IsClosed() const;

private:
    mutable std::mutex myMutex;
    std::vector<Resume> myResumes;
    bool myIsClosed = false;
};
