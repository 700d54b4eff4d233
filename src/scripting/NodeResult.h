#pragma once
// What a node's Execute or Evaluate answers: how the executor goes on.

#include <cstdint>

struct NodeResult
{
    enum class Status : std::uint8_t
    {
        Finished = 0,
        InProgress = 1,
        Call = 2,
        Error = 3,
    };

    Status myStatus = Status::Finished;
    // Finished and InProgress: the exec pin to continue through; Call: the node to call.
    std::int32_t myPin = 0;
};
