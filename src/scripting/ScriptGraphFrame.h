#pragma once
// One node run in progress on a graph's run stack or pending queue.

#include <cstdint>

class ScriptGraphNode;

struct ScriptGraphFrame
{
    enum class Status : std::uint8_t
    {
        New = 0,
        // Run again, resumed, when the chain it started has ended.
        InProgress = 2,
        Done = 3,
        Calling = 4,
        Failed = 5,
    };

    ScriptGraphNode* myNode = nullptr;
    Status myStatus = Status::New;
    // The exec input through which the node was reached; 0 for entry points and resumptions.
    std::int32_t myInputPin = 0;
};
